/*
 * Prepares a file's bytes for scanning and answers questions about the field last passed over. The
 * byte-order mark settles the unit width first; one-byte text is then tested for UTF-8, which
 * later decides how characters are counted. Field, in the header, moves the scan and records
 * offsets and doubled quotes; the methods here that copy, measure or test a field only read those,
 * so they hold good until the next Field. The text and the scanner keep views, so the caller's
 * bytes must outlive both.
 */
#include "core/csv_scanner.h"

#include "core/cp1251.h"

namespace vega {
namespace {

bool IsBlankCell(char32_t unit) {
  return unit == '\r' || unit == '\n' || unit == ' ' || unit == '\t' || unit == ';' || unit == ',';
}

// The text after a byte-order mark, read as UTF-8 until found otherwise.
CsvText AfterTheMark(std::string_view bytes) {
  if (const WideForm form = WideFormOf(bytes); form.width != 0) return {WideUnits(bytes, form), form, true};
  if (bytes.substr(0, kUtf8ByteOrderMark.size()) == kUtf8ByteOrderMark) bytes.remove_prefix(kUtf8ByteOrderMark.size());
  return {bytes, {}, true};
}

}  // namespace

CsvText CsvTextOf(std::string_view bytes, ProgressMeter& meter) {
  CsvText text = AfterTheMark(bytes);
  // Wide text keeps utf8 true, since its fields become UTF-8 as they are copied.
  if (text.form.width == 0) text.utf8 = IsValidUtf8(text.bytes, meter);
  return text;
}

bool HoldsNoCell(std::string_view bytes, ProgressMeter& meter) {
  const CsvText text = AfterTheMark(bytes);
  for (size_t at = 0; at < text.bytes.size(); at += text.UnitWidth()) {
    if (!IsBlankCell(text.UnitAt(at))) return false;
    meter.At(at);
  }
  return true;
}

CsvScanner::CsvScanner(const CsvText& text, std::string_view separators)
    : bytes_(text.bytes), form_(text.form), width_(text.UnitWidth()), utf8_(text.utf8) {
  // Without the cast, a char above 0x7F could be negative and index outside the table.
  for (const char c : separators) ends_[static_cast<unsigned char>(c)] = true;
  ends_['\r'] = ends_['\n'] = true;
}

size_t CsvScanner::SkipEmptyRecords(size_t most) {
  size_t records = 0;
  if (width_ == 1) {
    // Byte by byte without a call: a file may hold millions of empty lines.
    const size_t n = bytes_.size();
    // CR LF makes one record: LF, CR LF, CR, then "A" gives 3 records and stops at "A", 4 bytes
    // on.
    for (; records < most && pos_ < n; ++records) {
      if (bytes_[pos_] == '\n') {
        ++pos_;
      } else if (bytes_[pos_] == '\r') {
        pos_ += pos_ + 1 < n && bytes_[pos_ + 1] == '\n' ? 2u : 1u;
      } else {
        break;
      }
    }
    line_ += static_cast<int>(records);
    return records;
  }
  while (records < most && AtEmptyRecord()) {
    const char32_t c = UnitAt(pos_);
    pos_ += width_;
    if (c == '\r' && !AtEnd() && UnitAt(pos_) == '\n') pos_ += width_;
    ++line_;
    ++records;
  }
  return records;
}

void CsvScanner::CountBreaks(size_t from, size_t to) {
  // CR LF, a lone CR and a lone LF each end a line.
  for (size_t i = from; i < to; i += width_) {
    const char32_t c = UnitAt(i);
    // The CR of a CR LF is passed by and its LF counted, so the pair adds one line.
    if (c == '\n' || (c == '\r' && (i + width_ == bytes_.size() || UnitAt(i + width_) != '\n'))) ++line_;
  }
}

void CsvScanner::AppendUnits(size_t from, size_t to, std::string& text) const {
  if (width_ == 1) {
    text.append(bytes_.substr(from, to - from));
  } else {
    AppendWideAsUtf8(bytes_.substr(from, to - from), form_, text);
  }
}

size_t CsvScanner::CharactersIn(size_t from, size_t to) const {
  if (width_ != 1) return WideCharacters(bytes_.substr(from, to - from), form_);
  if (!utf8_) return to - from;
  // A UTF-8 character is its first byte and the continuation bytes after it.
  size_t characters = 0;
  for (size_t i = from; i < to; ++i) characters += (static_cast<unsigned char>(bytes_[i]) & 0xC0) != 0x80;
  return characters;
}

void CsvScanner::AppendText(std::string& text) const {
  if (quoted_) {
    // Up to the closing quote, a doubled quote standing for one.
    const size_t closing = unquotedStart_ - width_;
    // For "a""b"c the closing quote is at unit 5: "a" and one quote are added, the search resumes
    // at unit 4, "b" is added, and the tail "c" follows below.
    for (size_t at = fieldStart_ + width_;;) {
      const size_t quote = FindQuoteAnyWidth(at, closing + width_);
      AppendUnits(at, quote, text);
      if (quote == closing) break;
      text += '"';
      at = quote + 2 * width_;
    }
  }
  AppendUnits(unquotedStart_, unquotedEnd_, text);
}

size_t CsvScanner::Characters() const {
  size_t characters = CharactersIn(unquotedStart_, unquotedEnd_);
  // The span between the outer quotes holds both quotes of each pair: a""b is 4 units less 1, so 3
  // characters.
  if (quoted_) characters += CharactersIn(fieldStart_ + width_, unquotedStart_ - width_) - doubledQuotes_;
  return characters;
}

size_t CsvScanner::BlanksAround() const {
  if (quoted_) return 0;
  size_t first = unquotedStart_;
  while (first < unquotedEnd_ && UnitAt(first) == ' ') first += width_;
  // Stopping at first keeps a field of blanks alone from being counted twice: three blanks give 3.
  size_t last = unquotedEnd_;
  while (last > first && UnitAt(last - width_) == ' ') last -= width_;
  return (unquotedEnd_ - unquotedStart_ - (last - first)) / width_;
}

bool CsvScanner::HasStrayQuote() const {
  return !quoted_ && FindQuoteAnyWidth(unquotedStart_, unquotedEnd_) != unquotedEnd_;
}

bool CsvScanner::NumberText(std::string& buffer, std::string_view& text) const {
  if (quoted_ && doubledQuotes_ > 0) return false;
  if (width_ == 1 && !quoted_) {
    text = bytes_.substr(unquotedStart_, unquotedEnd_ - unquotedStart_);
    return true;
  }
  buffer.clear();
  if (width_ == 1) {
    AppendText(buffer);
    text = buffer;
    return true;
  }
  // Numbers are written in ASCII, with U+00A0 and U+202F between digit
  // groups and U+2212 for a minus sign.
  const size_t most = unquotedEnd_ - fieldStart_;
  // The size limit covers both calls, as buffer is cleared once. U+202F takes 3 bytes in UTF-8 but
  // 2 in UTF-16, so a field of two of them is refused at 6 bytes over 4.
  const auto add = [this, &buffer, most](size_t from, size_t to) {
    for (size_t at = from; at < to; at += width_) {
      const char32_t unit = UnitAt(at);
      if (unit >= 0x80 && unit != 0xA0 && unit != 0x202F && unit != 0x2212) return false;
      char utf8[kMaxUtf8PerCodePoint];
      buffer.append(utf8, EncodeUtf8(unit, utf8));
      if (buffer.size() > most) return false;
    }
    return true;
  };
  if (quoted_ && !add(fieldStart_ + width_, unquotedStart_ - width_)) return false;
  if (!add(unquotedStart_, unquotedEnd_)) return false;
  text = buffer;
  return true;
}

}  // namespace vega
