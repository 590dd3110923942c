#include "core/csv_reader.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>

#include "core/cp1251.h"
#include "core/csv_scanner.h"
#include "core/csv_separator.h"
#include "core/foreign_numbers.h"
#include "core/limits.h"
#include "core/number_text.h"
#include "core/read_errors.h"

namespace vega {
namespace {

// The cell limit on a shape about to be taken. The counts are those of
// records in memory, far below 2^32, so the product cannot overflow.
void RequireCellLimit(size_t cols, size_t rows) {
  if (static_cast<std::uint64_t>(cols) * rows > static_cast<std::uint64_t>(kMaxTableCells)) {
    throw TableTooLarge(static_cast<std::int64_t>(cols), static_cast<std::int64_t>(rows));
  }
}

// How a file's bytes are read: as UTF-8 (converted to Windows-1251) or as
// Windows-1251 already.
struct Encoding {
  bool utf8 = true;

  // A field's text as it goes into the table: numbers as spreadsheets write
  // them made plain (not in a quoted field, which the writer quotes to keep
  // such a text as it is), converted in its own memory.
  ForeignNumber Decode(std::string& text, bool quoted) const {
    ForeignNumber kind = ForeignNumber::kAsItStands;
    if (utf8) {
      if (!quoted) kind = PlainSpreadsheetNumber(text);
      Utf8ToCp1251InPlace(text);
    } else if (!quoted) {
      kind = PlainSpreadsheetNumberCp1251(text);
    }
    return kind;
  }
};

// Whether the field just passed over may make a cell within kMaxCellLength,
// told before it is copied: a cell holds the field's characters as the file
// holds them (a unit makes one at most), except that a grouped number drops
// the blanks around it, its group marks and a "+", always less than half of
// the rest.
bool MayFitACell(const CsvScanner& scanner) {
  constexpr auto kMost = static_cast<size_t>(kMaxCellLength);
  if (scanner.Units() <= kMost) return true;
  const size_t characters = scanner.Characters();
  return characters <= kMost || characters - scanner.BlanksAround() <= 2 * kMost;
}

// Whether any field after the first holds something: a record that does not
// is a title, a note or a source line when it stands before or after the
// table. A quoted empty field counts, so that the writer can keep a row of
// empty cells at the table's edge.
class RecordContent {
 public:
  void Field(std::string_view text, bool quoted) {
    if (fields_++ > 0 && (quoted || !text.empty())) content_ = true;
  }
  bool HasContent() const { return content_; }
  size_t Fields() const { return fields_; }

 private:
  size_t fields_ = 0;
  bool content_ = false;
};

}  // namespace

CsvRefusal ReadCsvBytes(DataTable& table, std::string_view bytes, char decimal, ProgressMeter& meter) {
  // A file that holds no cell is told before a byte is looked at twice, in
  // the pass of the encoding.
  meter.NextPass();
  if (HoldsNoCell(bytes, meter)) return {0, true};
  const CsvText text = CsvTextOf(bytes, meter);
  const Encoding encoding{text.utf8};
  const std::string_view separator = FieldSeparatorOf(text, meter);
  // A file of one field per record is one series.
  const bool oneField = separator.empty();

  // First the table's records, its shape, the header, the quotes and the
  // decimal separators, with nothing stored, so that a file refused costs no
  // memory beyond its bytes; then the fields go straight into the table, so
  // that no cell is ever held twice. The table runs from the first record
  // with content after its first field to the last one; a file of one field
  // per record from its first non-empty line to its last.
  constexpr size_t kNone = static_cast<size_t>(-1);
  size_t first = kNone;
  size_t end = 0;  // after the table's last record
  size_t cols = 0;
  bool firstIsData = true;
  DecimalSeparatorRule rule(decimal);
  {
    DecimalSeparatorRule pending(decimal);  // records after the last one kept so far
    size_t pendingCols = 0;
    CsvScanner scanner(text, separator);
    std::string field;
    meter.NextPass();
    for (size_t record = 0; !scanner.AtEnd(); ++record) {
      meter.At(scanner.Position());
      // Empty lines are never kept and widen nothing: a run of them is passed
      // over at once, without looking for numbers in them.
      if (const size_t empty = scanner.SkipEmptyRecords(CsvScanner::kEmptyRecordsPerTelling); empty > 0) {
        record += empty - 1;
        continue;
      }
      RecordContent content;
      DecimalSeparatorRule here(decimal);
      bool numbers = true;
      CsvScanner::End fieldEnd = CsvScanner::End::kField;
      while (fieldEnd == CsvScanner::End::kField) {
        meter.At(scanner.Position());
        const bool quoted = scanner.NextIsQuoted();
        const int line = scanner.Line();
        fieldEnd = scanner.Field();
        if (fieldEnd == CsvScanner::End::kUnclosedQuote) return {scanner.Line(), false};
        if (!MayFitACell(scanner)) throw CellTooLong(line);
        field.clear();
        scanner.AppendText(field);
        content.Field(field, quoted);
        encoding.Decode(field, quoted);
        RequireCellLength(field.size(), line);
        // The header rule, for the table's first record only; a quoted field
        // counts as text.
        numbers = numbers && first == kNone && !quoted && ReadsAsNumberWithEitherSeparator(field);
        here.Observe(field);
      }
      if (!(oneField || content.HasContent())) {
        if (first != kNone) {
          pending.Merge(here);
          pendingCols = std::max(pendingCols, content.Fields());
        }
        continue;
      }
      if (first == kNone) {
        first = record;
        firstIsData = numbers;
        pending = DecimalSeparatorRule(decimal);
        // Titles are no numbers: the header stays out of the decimal rule.
        if (!firstIsData) here = DecimalSeparatorRule(decimal);
      }
      rule.Merge(pending);
      rule.Merge(here);
      pending = DecimalSeparatorRule(decimal);
      cols = std::max({cols, pendingCols, content.Fields()});
      pendingCols = 0;
      end = record + 1;
    }
  }
  if (first == kNone) first = end = cols = 0;
  if (oneField && end > first) cols = 2;
  const bool header = end > first && firstIsData;
  const size_t rows = end - first + (header ? 1 : 0);
  RequireCellLimit(cols, rows);  // then both counts fit an int

  DataTable::Batch batch(table);
  table.SetColCount(static_cast<int>(cols));
  table.SetRowCount(static_cast<int>(rows));
  size_t row = 0;
  if (header) {
    for (size_t c = 0; c < cols; ++c) table.SetCell(static_cast<int>(c), 0, DefaultTitle(static_cast<int>(c)));
    row = 1;
  }
  CsvScanner scanner(text, separator);
  meter.NextPass();
  for (size_t record = 0; record < end; ++record) {
    meter.At(scanner.Position());
    if (record < first) {
      // Titles and notes above the table, passed over.
      if (const size_t empty = scanner.SkipEmptyRecords(std::min(first - record, CsvScanner::kEmptyRecordsPerTelling));
          empty > 0) {
        record += empty - 1;
        continue;
      }
      while (scanner.Field() == CsvScanner::End::kField) {
      }
      continue;
    }
    const bool titles = row == 0;
    if (oneField) {
      table.SetCell(0, static_cast<int>(row), titles ? DefaultTitle(0) : FormatInteger(static_cast<std::int64_t>(row)));
    }
    size_t c = oneField ? 1 : 0;
    CsvScanner::End fieldEnd = CsvScanner::End::kField;
    while (fieldEnd == CsvScanner::End::kField) {
      meter.At(scanner.Position());
      const bool quoted = scanner.NextIsQuoted();
      fieldEnd = scanner.Field();
      std::string field;
      scanner.AppendText(field);
      const ForeignNumber kind = encoding.Decode(field, quoted);
      // Wide text decoded takes more room than the cell it makes: three
      // bytes of UTF-8, grown twice over while decoded, for the one of a "?".
      if (text.form.width != 0) field.shrink_to_fit();
      if (!titles) rule.Adopt(field, kind);
      table.SetCell(static_cast<int>(c++), static_cast<int>(row), std::move(field));
    }
    // A short record leaves empty cells.
    for (; c < cols; ++c) table.SetCell(static_cast<int>(c), static_cast<int>(row), std::string());
    ++row;
  }
  return {};
}

}  // namespace vega
