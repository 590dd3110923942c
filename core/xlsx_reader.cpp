/*
 * Turns the XML parts of a spreadsheet package into sheet names and cell records, streaming each
 * part through a small handler instead of building a document tree. Construction follows the
 * package's relationships to the workbook part and notes where the sheets, the styles and the
 * shared strings lie; those parts are parsed only when a sheet is asked for. Cells refer to styles
 * and shared strings by position, so a full read loads both tables first, while a probe for cells
 * needs just the styles. The handlers keep flags for the element they are in, since the parser
 * reports starts, ends and text separately.
 */
#include "core/xlsx_reader.h"

#include <charconv>
#include <cstdint>
#include <functional>
#include <map>
#include <system_error>

#include "core/limits.h"
#include "core/number_text.h"
#include "core/read_errors.h"
#include "core/sheet_dates.h"
#include "core/sheet_text.h"
#include "core/xml_stream.h"

namespace vega {
namespace {

// The main namespaces of the transitional and the strict form, and of the
// relationship attributes in each.
constexpr std::string_view kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
constexpr std::string_view kStrictMain = "http://purl.oclc.org/ooxml/spreadsheetml/main";
constexpr std::string_view kRelationshipIds = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
constexpr std::string_view kStrictRelationshipIds = "http://purl.oclc.org/ooxml/officeDocument/relationships";
constexpr std::string_view kPackageRelationships = "http://schemas.openxmlformats.org/package/2006/relationships";

// Takes either namespace, so the handlers need no separate paths for the two forms; an element of
// the same local name in an extension's namespace does not match.
bool IsMain(const XmlName& name, std::string_view local) {
  return name.local == local && (name.space == kMain || name.space == kStrictMain);
}

// The sizes are compared first because the subtraction would wrap for a text shorter than the
// tail.
bool EndsWith(std::string_view text, std::string_view tail) {
  return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

// Feeds a part to a handler in chunks, `ready` told of the parser first so
// that the handler may stop it; false when the part is missing.
bool ParsePart(ZipArchive& archive, const std::string& part, XmlHandler& handler,
               const std::function<void(XmlStream&)>& ready = {}) {
  // The parser lives only as long as this call, so a handler that was given its address must not
  // use it afterwards.
  XmlStream stream(handler);
  if (ready) ready(stream);
  bool going = true;
  // A false from Feed makes the archive stop unpacking, and kept in going it also holds back the
  // closing call below.
  const bool found = archive.Read(part, [&](std::string_view chunk) { return going = stream.Feed(chunk, false); });
  // The empty last piece tells expat that the part is over, which is how a part cut off in the
  // middle is noticed as malformed.
  if (found && going) stream.Feed(std::string_view(), true);
  return found;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// A string's characters that XML cannot carry, written "_x000D_"; "_x005F_"
// stands for the "_" of a text that holds such a form itself.
void DecodeEscapes(std::string& text) {
  if (text.find("_x") == std::string::npos) return;
  std::string made;
  made.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // An escape takes seven characters, so its last one sits at i + 6 and must lie within the
    // text; "_x000D" at the end of a text stays as it is.
    if (text[i] == '_' && i + 6 < text.size() && text[i + 1] == 'x' && text[i + 6] == '_') {
      int code = 0;
      bool hex = true;
      for (size_t k = i + 2; k < i + 6; ++k) {
        const int digit = HexDigit(text[k]);
        // A bad digit counts as 0 in the sum, but hex stays false from then on and the characters
        // are copied unchanged.
        hex = hex && digit >= 0;
        code = code * 16 + (digit < 0 ? 0 : digit);
      }
      if (hex) {
        // UTF-8 of a code below U+10000.
        if (code < 0x80) {
          made += static_cast<char>(code);
        } else if (code < 0x800) {
          made += static_cast<char>(0xC0 | (code >> 6));
          made += static_cast<char>(0x80 | (code & 0x3F));
        } else {
          // Three bytes from 0x800 on: "_x20AC_" gives E2 82 AC.
          made += static_cast<char>(0xE0 | (code >> 12));
          made += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
          made += static_cast<char>(0x80 | (code & 0x3F));
        }
        // Six here and one from the loop step over the whole escape, and what was decoded is not
        // scanned again: "_x005F_x000D_" gives "_" and then the plain "x000D_", so the result
        // reads "_x000D_".
        i += 6;
        continue;
      }
    }
    made += text[i];
  }
  text = std::move(made);
}

// A part's name from a relationship's target: absolute from the package's
// root, or relative to the folder of the part that holds the relationship.
std::string ResolvePart(const std::string& source, std::string_view target) {
  // With the source "xl/workbook.xml", the target "worksheets/sheet1.xml" gives
  // "xl/worksheets/sheet1.xml", while "/xl/styles.xml" gives "xl/styles.xml" whatever the source.
  // The result has no leading slash.
  std::string path;
  if (!target.empty() && target[0] == '/') {
    target.remove_prefix(1);
  } else {
    const size_t slash = source.rfind('/');
    if (slash != std::string::npos) path = source.substr(0, slash + 1);
  }
  path.append(target);
  // "." and ".." resolved, as a URI's path is.
  std::vector<std::string> segments;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    const std::string segment = path.substr(start, end - start);
    if (segment == "..") {
      // A ".." at the root has nothing to take away and is dropped.
      if (!segments.empty()) segments.pop_back();
    } else if (!segment.empty() && segment != ".") {
      segments.push_back(segment);
    }
    start = end + 1;
  }
  std::string resolved;
  for (const std::string& segment : segments) resolved += (resolved.empty() ? "" : "/") + segment;
  return resolved;
}

// The relationships part of `part`: "xl/workbook.xml" has
// "xl/_rels/workbook.xml.rels", the package "_rels/.rels".
std::string RelationshipsOf(const std::string& part) {
  const size_t slash = part.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : part.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? part : part.substr(slash + 1);
  return folder + "_rels/" + name + ".rels";
}

struct Relationship {
  std::string type;
  std::string target;  // resolved; "" for an external target
};

// Collects one relationships part by Id. It needs the name of the source part because targets are
// relative to that part's folder, not to the "_rels" folder.
class RelationshipsHandler : public XmlHandler {
 public:
  explicit RelationshipsHandler(std::string source) : source_(std::move(source)) {}
  void Start(XmlName name, const XmlAttributes& attributes) override {
    if (name.local != "Relationship" || name.space != kPackageRelationships) return;
    const char* id = attributes.Find("Id");
    const char* type = attributes.Find("Type");
    const char* target = attributes.Find("Target");
    const char* mode = attributes.Find("TargetMode");
    // An entry that lacks one of these is passed over, not refused; a missing TargetMode means an
    // internal target.
    if (id == nullptr || type == nullptr || target == nullptr) return;
    const bool external = mode != nullptr && std::string_view(mode) == "External";
    // emplace keeps the first entry when an Id is repeated.
    byId_.emplace(id, Relationship{type, external ? std::string() : ResolvePart(source_, target)});
  }
  void End(XmlName) override {}
  void Text(std::string_view) override {}

  const std::map<std::string, Relationship>& ById() const { return byId_; }
  // The first internal target of a relationship whose type ends with `/kind`.
  std::string TargetOf(std::string_view kind) const {
    // The map runs in the order of the Id strings, not of the file, so "rId10" comes before "rId2"
    // when several relationships are of the kind. Comparing the tail of the type covers the
    // differing URIs of the transitional and strict forms, and the added slash keeps a longer last
    // word from matching.
    for (const auto& entry : byId_) {
      if (!entry.second.target.empty() && EndsWith(entry.second.type, "/" + std::string(kind))) {
        return entry.second.target;
      }
    }
    return std::string();
  }

 private:
  std::string source_;
  std::map<std::string, Relationship> byId_;
};

// A missing relationships part is no error here: the map stays empty and TargetOf gives "". An
// empty part name stands for the package itself, whose targets start at the root.
RelationshipsHandler ReadRelationships(ZipArchive& archive, const std::string& part) {
  RelationshipsHandler handler(part);
  ParsePart(archive, RelationshipsOf(part), handler);
  return handler;
}

// Keeps the sheets in the order of the workbook part, which becomes the numbering that SheetNames,
// HasCells and Read share.
class WorkbookHandler : public XmlHandler {
 public:
  struct Entry {
    std::string name;
    std::string id;
  };
  void Start(XmlName name, const XmlAttributes& attributes) override {
    if (IsMain(name, "sheet")) {
      const char* sheetName = attributes.Find("name");
      // This attribute belongs to the relationships namespace, so a search without namespaces
      // would miss it.
      const char* id = attributes.Find("id", {kRelationshipIds, kStrictRelationshipIds});
      if (sheetName == nullptr) throw WorkbookDamaged();
      sheets.push_back({sheetName, id == nullptr ? std::string() : std::string(id)});
    } else if (IsMain(name, "workbookPr")) {
      const char* system = attributes.Find("date1904");
      if (system != nullptr) date1904 = std::string_view(system) == "1" || std::string_view(system) == "true";
    }
  }
  void End(XmlName) override {}
  void Text(std::string_view) override {}

  std::vector<Entry> sheets;
  bool date1904 = false;
};

// Leads from a cell's style number to a date format in two steps: the xf element at that position
// names a number format id, and the id leads to a format code. DateFormats joins the two after the
// parse, so the order of the elements in the part does not matter.
class StylesHandler : public XmlHandler {
 public:
  void Start(XmlName name, const XmlAttributes& attributes) override {
    if (IsMain(name, "numFmt")) {
      const char* id = attributes.Find("numFmtId");
      const char* code = attributes.Find("formatCode");
      int value = 0;
      if (id != nullptr && code != nullptr && TryParseInteger(id, value)) codes_[value] = code;
    } else if (IsMain(name, "cellXfs")) {
      // Styles parts have xf elements in other lists too; counting those would shift the positions
      // that cells refer to.
      inCellFormats_ = true;
    } else if (inCellFormats_ && IsMain(name, "xf")) {
      const char* id = attributes.Find("numFmtId");
      int value = 0;
      // An xf without a readable id still takes its place, as format 0, so that those after it
      // keep their positions.
      formats_.push_back(id != nullptr && TryParseInteger(id, value) ? value : 0);
    }
  }
  void End(XmlName name) override {
    if (IsMain(name, "cellXfs")) inCellFormats_ = false;
  }
  void Text(std::string_view) override {}

  // Each cell style's date format, "" where it shows a number.
  std::vector<std::string> DateFormats() const {
    std::vector<std::string> dates;
    dates.reserve(formats_.size());
    for (const int id : formats_) {
      // A code given in the file wins over the built-in format of the same id, even when that code
      // is no date.
      const auto own = codes_.find(id);
      if (own != codes_.end()) {
        dates.push_back(IsDateFormat(own->second) ? own->second : std::string());
      } else {
        dates.emplace_back(BuiltInDateFormat(id));
      }
    }
    return dates;
  }

 private:
  std::map<int, std::string> codes_;
  std::vector<int> formats_;
  bool inCellFormats_ = false;
};

// The text of rich text: the <t> elements of a string item or an inline
// string, its runs' included, its phonetic runs' (<rPh>) left out.
class RichText {
 public:
  void Start(const XmlName& name) {
    if (IsMain(name, "rPh")) ++phonetic_;
    if (IsMain(name, "t") && phonetic_ == 0) inText_ = true;
  }
  void End(const XmlName& name) {
    if (IsMain(name, "rPh")) --phonetic_;
    if (IsMain(name, "t")) inText_ = false;
  }
  void Text(std::string_view text) {
    if (inText_) text_.Append(text);
  }
  // The text as the cell shows it.
  CellText& Take() {
    // Escapes are decoded only now because one may be split between two pieces of text. A second
    // Take without a Clear would decode again and turn a literal "_x000D_" into a carriage return,
    // so a string is taken once. The result is the buffer itself, which the next Clear empties.
    DecodeEscapes(text_.Raw());
    text_.Finish(true);
    return text_;
  }
  void Clear() {
    text_.Clear();
    inText_ = false;
    phonetic_ = 0;
  }

 private:
  CellText text_;
  bool inText_ = false;
  int phonetic_ = 0;
};

// Adds one entry for each si element, an empty one included, because cells refer to a string by
// its position.
class SharedStringsHandler : public XmlHandler {
 public:
  explicit SharedStringsHandler(SharedTexts& texts) : texts_(texts) {}
  void Start(XmlName name, const XmlAttributes&) override {
    if (IsMain(name, "si")) {
      inItem_ = true;
      rich_.Clear();
    } else if (inItem_) {
      rich_.Start(name);
    }
  }
  void End(XmlName name) override {
    if (IsMain(name, "si")) {
      inItem_ = false;
      CellText& text = rich_.Take();
      // An overlong string is passed on with its mark instead of being refused here, where the
      // cell that uses it is not known.
      texts_.Add(text.Text(), text.TooLong());
    } else if (inItem_) {
      rich_.End(name);
    }
  }
  void Text(std::string_view text) override {
    if (inItem_) rich_.Text(text);
  }

 private:
  SharedTexts& texts_;
  RichText rich_;
  bool inItem_ = false;
};

// "B12" gives column 1; false for a reference that is no cell's.
bool ColumnOf(std::string_view reference, std::uint64_t& col) {
  std::uint64_t value = 0;
  size_t i = 0;
  // Letters count from 1 to 26: "AA1" gives 26 + 1 = 27, hence column 26. At most four are read,
  // which bounds the value at 475254, and what follows the letters is not looked at.
  for (; i < reference.size() && reference[i] >= 'A' && reference[i] <= 'Z' && i < 4; ++i) {
    value = value * 26 + static_cast<std::uint64_t>(reference[i] - 'A' + 1);
  }
  if (i == 0) return false;
  col = value - 1;
  return true;
}

// The whole text must be decimal digits; a sign, a space, an empty text or an overflow gives
// false. The value may have been written even then ("12x" leaves 12), so it counts only after
// true.
bool Unsigned(const char* text, std::uint64_t& value) {
  const std::string_view digits(text);
  const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  return result.ec == std::errc() && result.ptr == digits.data() + digits.size() && !digits.empty();
}

// Follows one sheet part and hands each finished cell to the builder with row and column counted
// from 0. A cell is judged at its end tag, when type, style and content are all known. In a probe
// the parse stops at the first cell with content. The builder and the style list are held by
// reference and must outlive the handler.
class SheetHandler : public XmlHandler {
 public:
  SheetHandler(SheetBuilder& builder, const std::vector<std::string>& styleDates, bool date1904, char decimal,
               bool probe)
      : builder_(builder), styleDates_(styleDates), date1904_(date1904), decimal_(decimal), probe_(probe) {}
  void SetStream(XmlStream* stream) { stream_ = stream; }
  bool Found() const { return found_; }

  void Start(XmlName name, const XmlAttributes& attributes) override {
    if (IsMain(name, "sheetData")) {
      inData_ = true;
    } else if (!inData_) {
      return;
    } else if (IsMain(name, "row")) {
      std::uint64_t number = 0;
      const char* r = attributes.Find("r");
      if (r != nullptr && Unsigned(r, number) && number >= 1) {
        row_ = number - 1;
      } else {
        // A row without a usable number follows the one before it: after r="5", kept as 4, comes
        // 5.
        row_ = started_ ? row_ + 1 : 0;
      }
      started_ = true;
      col_ = kBeforeFirst;
    } else if (IsMain(name, "c")) {
      if (!started_) {
        started_ = true;
        row_ = 0;
      }
      std::uint64_t col = 0;
      const char* r = attributes.Find("r");
      // A cell without a usable reference goes to the right of the one before: after "C7", column
      // 2, comes 3. The row in a reference is not used, as row_ already holds it.
      col_ = r != nullptr && ColumnOf(r, col) ? col : col_ + 1;
      const char* type = attributes.Find("t");
      type_ = type == nullptr ? std::string("n") : std::string(type);
      const char* style = attributes.Find("s");
      std::uint64_t index = 0;
      // Points into the style list, which must therefore not change during the parse. With no
      // style, an index past the end or a style that shows numbers the pointer ends up null, so
      // later code tests for nothing else.
      date_ = style != nullptr && Unsigned(style, index) && index < styleDates_.size() ? &styleDates_[index] : nullptr;
      if (date_ != nullptr && date_->empty()) date_ = nullptr;
      inCell_ = true;
      // Cleared for each cell, or one without content would show the text of the cell before it.
      value_.Clear();
      rich_.Clear();
    } else if (inCell_ && IsMain(name, "v")) {
      inValue_ = true;
    } else if (inCell_ && IsMain(name, "is")) {
      inInline_ = true;
    } else if (inInline_) {
      rich_.Start(name);
    }
  }

  void End(XmlName name) override {
    if (IsMain(name, "sheetData")) {
      inData_ = false;
    } else if (inCell_ && IsMain(name, "v")) {
      inValue_ = false;
    } else if (inInline_ && IsMain(name, "is")) {
      inInline_ = false;
    } else if (inInline_) {
      rich_.End(name);
    } else if (inCell_ && IsMain(name, "c")) {
      inCell_ = false;
      Cell();
    }
  }

  void Text(std::string_view text) override {
    // Text elsewhere in a cell, such as a formula, is dropped, so a formula cell shows its stored
    // result.
    if (inValue_) value_.Append(text);
    if (inInline_) rich_.Text(text);
  }

 private:
  // Adding 1 wraps to 0, so the first cell of a row lands in column 0 when it has no reference.
  static constexpr std::uint64_t kBeforeFirst = static_cast<std::uint64_t>(-1);

  // Chooses by type what the cell shows. The builder's count before and after tells whether
  // something was added, so an Add that stores nothing does not make the sheet count as filled.
  void Cell() {
    const size_t before = builder_.Count();
    const int line = static_cast<int>(std::min<std::uint64_t>(row_ + 1, static_cast<std::uint64_t>(kMaxDataRows) << 20));
    if (type_ == "inlineStr") {
      CellText& text = rich_.Take();
      if (text.TooLong()) throw CellTooLong(line);
      builder_.Add(row_, col_, text.Text(), true);
    } else {
      if (value_.TooLong()) throw CellTooLong(line);
      DecodeEscapes(value_.Raw());
      value_.Finish(true);
      const std::string_view value = value_.Text();
      if (type_ == "s") {
        std::uint64_t index = 0;
        if (value.empty()) return;
        // A probe has no shared strings loaded, so it checks only that the index is a number and
        // takes the cell as filled. A full read also refuses an index that AddShared turns down.
        if (!Unsigned(std::string(value).c_str(), index) ||
            (!probe_ && !builder_.AddShared(row_, col_, static_cast<size_t>(index)))) {
          throw WorkbookDamaged();
        }
        if (probe_) Found(true);
      } else if (type_ == "str") {
        builder_.Add(row_, col_, value, true);
      } else if (type_ == "b") {
        if (!value.empty()) builder_.Add(row_, col_, value == "0" ? kFalseText : kTrueText, false);
      } else if (type_ == "e") {
        builder_.Add(row_, col_, value, false);
      } else if (type_ == "d") {
        double serial = 0;
        // The serial is made from the ISO text without regard to the workbook's date system, hence
        // false in place of date1904_. When either step fails the text is shown as written.
        if (IsoDateSerial(value, serial) && FormatDateSerial(serial, false, date_ != nullptr ? *date_ : "", shown_)) {
          builder_.Add(row_, col_, shown_, false);
        } else {
          builder_.Add(row_, col_, value, false);
        }
      } else {
        Number(value);
      }
    }
    if (builder_.Count() > before) Found(true);
  }

  // Text that is no number is kept as it stands. A number in a date style is shown as a date, and
  // one that FormatDateSerial turns down falls through to the general format, the one place where
  // the decimal character matters.
  void Number(std::string_view value) {
    if (value.empty()) return;
    double number = 0;
    if (!ReadStoredNumber(value, number)) {
      builder_.Add(row_, col_, value, false);
      return;
    }
    if (date_ != nullptr && FormatDateSerial(number, date1904_, *date_, shown_)) {
      builder_.Add(row_, col_, shown_, false);
      return;
    }
    builder_.Add(row_, col_, FormatGeneral(number, decimal_), false);
  }

  // Once true it stays true. Stopping the parser makes Feed return false, which in turn ends the
  // unpacking in ZipArchive::Read.
  void Found(bool found) {
    found_ = found_ || found;
    if (probe_ && found_ && stream_ != nullptr) stream_->Stop();
  }

  SheetBuilder& builder_;
  const std::vector<std::string>& styleDates_;
  bool date1904_;
  char decimal_;
  bool probe_;
  XmlStream* stream_ = nullptr;
  bool found_ = false;
  bool inData_ = false;
  bool started_ = false;
  bool inCell_ = false;
  bool inValue_ = false;
  bool inInline_ = false;
  std::uint64_t row_ = 0;
  std::uint64_t col_ = kBeforeFirst;
  std::string type_;
  const std::string* date_ = nullptr;
  CellText value_;
  RichText rich_;
  std::string shown_;
};

}  // namespace

// Looks at the package's relationships alone; whether the part they name exists is found out by
// the constructor.
bool XlsxReader::Recognises(ZipArchive& archive) {
  return !ReadRelationships(archive, "").TargetOf("officeDocument").empty();
}

// The workbook part has to be found first, since its name gives that of its own relationships. The
// archive is kept by reference and must outlive the reader.
XlsxReader::XlsxReader(ZipArchive& archive) : archive_(archive) {
  const std::string workbookPart = ReadRelationships(archive, "").TargetOf("officeDocument");
  WorkbookHandler workbook;
  if (workbookPart.empty() || !ParsePart(archive, workbookPart, workbook)) throw WorkbookDamaged();
  date1904_ = workbook.date1904;
  const RelationshipsHandler relationships = ReadRelationships(archive, workbookPart);
  for (const WorkbookHandler::Entry& entry : workbook.sheets) {
    Sheet sheet{entry.name, std::string()};
    const auto found = relationships.ById().find(entry.id);
    // A sheet whose id leads nowhere or to another kind of part stays in the list with an empty
    // part, so that indexes still match SheetNames.
    if (found != relationships.ById().end() && EndsWith(found->second.type, "/worksheet")) {
      sheet.part = found->second.target;
    }
    sheets_.push_back(std::move(sheet));
  }
  stylesPart_ = relationships.TargetOf("styles");
  sharedStringsPart_ = relationships.TargetOf("sharedStrings");
}

std::vector<std::string> XlsxReader::SheetNames() const {
  std::vector<std::string> names;
  for (const Sheet& sheet : sheets_) names.push_back(sheet.name);
  return names;
}

// Parses the styles at most once. Without a styles part the list stays empty, and stored numbers
// are then shown as numbers.
void XlsxReader::ReadStyles() {
  if (stylesRead_) return;
  stylesRead_ = true;
  if (stylesPart_.empty()) return;
  StylesHandler styles;
  ParsePart(archive_, stylesPart_, styles);
  styleDates_ = styles.DateFormats();
}

// The table is set even when the workbook has no such part, so a non-null pointer also means that
// the work is done. It is set last: a parse that throws leaves it null, and the next call tries
// again.
void XlsxReader::ReadSharedStrings() {
  if (shared_) return;
  auto texts = std::make_shared<SharedTexts>();
  if (!sharedStringsPart_.empty()) {
    SharedStringsHandler handler(*texts);
    ParsePart(archive_, sharedStringsPart_, handler);
  }
  shared_ = std::move(texts);
}

// Reads no further than the first filled cell. The decimal character passed here has no effect on
// the answer, as the built records are thrown away. An index past the last sheet throws
// std::out_of_range, as in Read.
bool XlsxReader::HasCells(size_t sheet) {
  const Sheet& entry = sheets_.at(sheet);
  if (entry.part.empty()) return false;
  ReadStyles();
  SheetBuilder builder;
  SheetHandler handler(builder, styleDates_, date1904_, '.', true);
  if (!ParsePart(archive_, entry.part, handler, [&handler](XmlStream& stream) { handler.SetStream(&stream); })) {
    throw WorkbookDamaged();
  }
  return handler.Found();
}

// The shared strings are loaded before the builder is made, because it receives the pointer at
// construction. A sheet without a part gives empty records, but a part that is named and missing
// is damage.
SheetRecords XlsxReader::Read(size_t sheet, char decimal) {
  const Sheet& entry = sheets_.at(sheet);
  if (entry.part.empty()) return SheetRecords();
  ReadStyles();
  ReadSharedStrings();
  SheetBuilder builder(shared_);
  SheetHandler handler(builder, styleDates_, date1904_, decimal, false);
  if (!ParsePart(archive_, entry.part, handler)) throw WorkbookDamaged();
  return builder.Finish();
}

}  // namespace vega
