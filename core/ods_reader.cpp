/*
 * Streams an OpenDocument spreadsheet's content.xml through one XML handler that works in two
 * modes. The constructor of OdsReader parses the part once without a builder, for the sheet names
 * and the flags of those holding cells; Read parses it again with a builder and gathers one sheet.
 * In both, Start, Text and End share depth counters that place the parser in the tree, and row and
 * column counters that advance by repeat counts, so empty stretches cost nothing. The archive is
 * held by reference and must outlive the reader.
 */
#include "core/ods_reader.h"

#include <charconv>
#include <cstdint>
#include <system_error>

#include "core/limits.h"
#include "core/number_text.h"
#include "core/read_errors.h"
#include "core/sheet_text.h"
#include "core/xml_stream.h"

namespace vega {
namespace {

constexpr std::string_view kOffice = "urn:oasis:names:tc:opendocument:xmlns:office:1.0";
constexpr std::string_view kTable = "urn:oasis:names:tc:opendocument:xmlns:table:1.0";
constexpr std::string_view kText = "urn:oasis:names:tc:opendocument:xmlns:text:1.0";
constexpr std::string_view kSpreadsheetType = "application/vnd.oasis.opendocument.spreadsheet";
constexpr const char* kContent = "content.xml";
constexpr const char* kMimeType = "mimetype";

bool Is(const XmlName& name, std::string_view space, std::string_view local) {
  return name.local == local && name.space == space;
}

// A repeat count: 1 when absent, 0 for one that is no count.
std::uint64_t Repeats(const char* text) {
  if (text == nullptr) return 1;
  const std::string_view digits(text);
  std::uint64_t value = 0;
  // The end-pointer test refuses trailing characters: "12" gives 12, while "", "-1", "3x" and a
  // number beyond 64 bits give 0.
  const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (result.ec != std::errc() || result.ptr != digits.data() + digits.size()) return 0;
  return value;
}

// Walks content.xml. Surveying, it notes every sheet's name and whether it
// holds a cell; reading, it gathers the cells of sheet `wanted`.
class ContentHandler : public XmlHandler {
 public:
  // A null `builder` selects the survey, where `wanted` is not consulted and `decimal` shapes only
  // texts that are tested for emptiness.
  ContentHandler(SheetBuilder* builder, size_t wanted, char decimal)
      : builder_(builder), wanted_(wanted), decimal_(decimal) {}

  std::vector<std::string> names;
  std::vector<bool> hasCells;
  bool spreadsheet = false;

  void Start(XmlName name, const XmlAttributes& attributes) override {
    if (Is(name, kOffice, "spreadsheet")) {
      spreadsheet = true;
      return;
    }
    if (!spreadsheet) return;
    // Depth counts open elements from the table inward. Only at depth 0 can a sheet open, so a
    // nested table adds no name and does not shift the sheet index.
    if (tableDepth_ == 0) {
      if (!Is(name, kTable, "table")) return;
      const char* tableName = attributes.Find("name", {kTable});
      names.emplace_back(tableName == nullptr ? "" : tableName);
      hasCells.push_back(false);
      tableDepth_ = 1;
      row_ = 0;
      return;
    }
    // Counted before the returns below, so that End can take one off for each element and still
    // see the table close at 0.
    ++tableDepth_;
    if (skipDepth_ > 0) {
      ++skipDepth_;
      return;
    }
    if (!Wanted()) return;
    if (Is(name, kTable, "table-row")) {
      rowRepeats_ = Repeats(attributes.Find("number-rows-repeated", {kTable}));
      if (rowRepeats_ == 0) throw WorkbookDamaged();
      rowHasContent_ = false;
      col_ = 0;
    } else if (Is(name, kTable, "table-cell") || Is(name, kTable, "covered-table-cell")) {
      StartCell(Is(name, kTable, "covered-table-cell"), attributes);
    } else if (inCell_ && Is(name, kOffice, "annotation")) {
      // A comment's paragraphs are not the cell's.
      skipDepth_ = 1;
    } else if (inCell_ && Is(name, kText, "p")) {
      // Paragraphs are lines of the cell.
      if (paragraphs_++ > 0) text_.AppendBreak();
      inParagraph_ = true;
    } else if (inCell_ && Is(name, kText, "s")) {
      const std::uint64_t count = Repeats(attributes.Find("c", {kText}));
      // A huge count is cut to one space more than a cell may hold: enough to exceed the limit
      // without allocating what the file asks for.
      if (count > static_cast<std::uint64_t>(kMaxCellLength)) {
        text_.Append(std::string(static_cast<size_t>(kMaxCellLength) + 1, ' '));
      } else {
        text_.Append(std::string(static_cast<size_t>(count), ' '));
      }
    } else if (inCell_ && Is(name, kText, "tab")) {
      text_.Append("\t");
    } else if (inCell_ && Is(name, kText, "line-break")) {
      text_.AppendBreak();
    }
  }

  void End(XmlName name) override {
    if (tableDepth_ == 0) return;
    --tableDepth_;
    if (skipDepth_ > 0) {
      --skipDepth_;
      return;
    }
    if (tableDepth_ == 0) {
      ++sheet_;
      return;
    }
    if (!Wanted()) return;
    if (Is(name, kText, "p")) {
      inParagraph_ = false;
    } else if (Is(name, kTable, "table-cell") || Is(name, kTable, "covered-table-cell")) {
      EndCell();
    } else if (Is(name, kTable, "table-row")) {
      // The row's cells were added once at `row_`, so a row repeated three times needs two more
      // copies. An empty one only moves the counter.
      if (rowHasContent_ && builder_ != nullptr) builder_->RepeatRow(row_, rowRepeats_ - 1);
      row_ += rowRepeats_;
    }
  }

  void Text(std::string_view text) override {
    if (inParagraph_ && skipDepth_ == 0) text_.Append(text);
  }

 private:
  bool Wanted() const { return builder_ == nullptr || sheet_ == wanted_; }

  void StartCell(bool covered, const XmlAttributes& attributes) {
    inCell_ = true;
    covered_ = covered;
    paragraphs_ = 0;
    inParagraph_ = false;
    text_.Clear();
    colRepeats_ = Repeats(attributes.Find("number-columns-repeated", {kTable}));
    if (colRepeats_ == 0) throw WorkbookDamaged();
    const char* type = attributes.Find("value-type", {kOffice});
    type_ = type == nullptr ? std::string() : std::string(type);
    const char* value = attributes.Find(type_ == "boolean" ? "boolean-value" : "value", {kOffice});
    value_ = value == nullptr ? std::string() : std::string(value);
  }

  void EndCell() {
    inCell_ = false;
    // Composed before the covered test, so an overlong text throws even in a covered cell.
    const std::string shown = Shown();
    // A merged cell's covered parts keep their columns and show nothing.
    if (covered_ || shown.empty()) {
      col_ += colRepeats_;
      return;
    }
    hasCells.back() = true;
    rowHasContent_ = true;
    if (builder_ != nullptr) {
      const bool text = type_.empty() || type_ == "string";
      builder_->Add(row_, col_, shown, text);
      builder_->RepeatLast(colRepeats_ - 1);
    }
    col_ += colRepeats_;
  }

  // What the cell gives its record.
  std::string Shown() {
    if (text_.TooLong()) {
      // The counter has 64 bits and starts at 0; the number reported starts at 1 and is capped at
      // 2^24 to fit an int.
      throw CellTooLong(static_cast<int>(std::min<std::uint64_t>(row_ + 1, std::uint64_t{1} << 24)));
    }
    if (type_ == "float" || type_ == "percentage" || type_ == "currency") {
      double number = 0;
      // A stored value that cannot be read falls through to the paragraphs the cell shows.
      if (ReadStoredNumber(value_, number)) return FormatGeneral(number, decimal_);
    } else if (type_ == "boolean") {
      return value_ == "true" ? kTrueText : kFalseText;
    }
    // Dates, times, texts, and cells of no type (an error's text).
    text_.Finish(true);
    return std::string(text_.Text());
  }

  SheetBuilder* builder_;
  size_t wanted_;
  char decimal_;
  // Index from 0 of the open table; it moves on at the table's end tag.
  size_t sheet_ = 0;
  int tableDepth_ = 0;
  int skipDepth_ = 0;
  std::uint64_t row_ = 0;
  std::uint64_t rowRepeats_ = 1;
  bool rowHasContent_ = false;
  std::uint64_t col_ = 0;
  std::uint64_t colRepeats_ = 1;
  bool inCell_ = false;
  bool covered_ = false;
  int paragraphs_ = 0;
  bool inParagraph_ = false;
  std::string type_;
  std::string value_;
  CellText text_;
};

void Parse(ZipArchive& archive, ContentHandler& handler) {
  XmlStream stream(handler);
  // Chunks are parsed as the archive delivers them; the empty feed afterwards tells the stream
  // that its input has ended.
  bool found = archive.Read(kContent, [&stream](std::string_view chunk) { return stream.Feed(chunk, false); });
  if (!found) throw WorkbookDamaged();
  stream.Feed(std::string_view(), true);
  if (!handler.spreadsheet) throw WorkbookDamaged();
}

}  // namespace

bool OdsReader::Recognises(ZipArchive& archive) {
  std::string type;
  if (archive.ReadWhole(kMimeType, type, kSpreadsheetType.size() + 16)) {
    // Only the beginning is compared, so a line break after the type does no harm.
    return type.compare(0, kSpreadsheetType.size(), kSpreadsheetType) == 0;
  }
  return archive.Has(kContent);
}

OdsReader::OdsReader(ZipArchive& archive) : archive_(archive) {
  ContentHandler survey(nullptr, 0, '.');
  Parse(archive_, survey);
  names_ = std::move(survey.names);
  hasCells_ = std::move(survey.hasCells);
}

SheetRecords OdsReader::Read(size_t sheet, char decimal) {
  SheetBuilder builder;
  // A new handler each time, since its counters and flags are not reset between passes.
  ContentHandler handler(&builder, sheet, decimal);
  Parse(archive_, handler);
  return builder.Finish();
}

}  // namespace vega
