#include "core/csv_reader.h"

#include <string>

#include "core/csv_scanner.h"
#include "core/csv_separator.h"
#include "core/limits.h"
#include "core/read_errors.h"

namespace vega {
namespace {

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

// The records of CSV text, split at the separator decided.
class CsvRecords : public RecordSource {
 public:
  CsvRecords(const CsvText& text, std::string_view separator, ProgressMeter& meter)
      : text_(text), separator_(separator), scanner_(text, separator), meter_(meter) {
    meter_.NextPass();
  }
  bool Utf8() const override { return text_.utf8; }
  void Rewind() override {
    scanner_ = CsvScanner(text_, separator_);
    meter_.NextPass();
  }
  bool Next(RecordBuffer& record) override {
    meter_.At(scanner_.Position());
    if (scanner_.AtEnd()) return false;
    record.count = 0;
    if (scanner_.SkipEmptyRecords(1) > 0) return true;
    CsvScanner::End end = CsvScanner::End::kField;
    while (end == CsvScanner::End::kField) {
      meter_.At(scanner_.Position());
      const bool quoted = scanner_.NextIsQuoted();
      const int line = scanner_.Line();
      end = scanner_.Field();
      if (end == CsvScanner::End::kUnclosedQuote) throw UnclosedQuote(scanner_.Line());
      if (!MayFitACell(scanner_)) throw CellTooLong(line);
      RecordField& field = record.Add();
      scanner_.AppendText(field.text);
      field.quoted = quoted;
      field.line = line;
    }
    return true;
  }

 private:
  const CsvText& text_;
  std::string_view separator_;
  CsvScanner scanner_;
  ProgressMeter& meter_;
};

// The line end of the first line break.
LineEnd LineEndOf(const CsvText& text) {
  const size_t width = text.UnitWidth();
  for (size_t at = 0; at < text.bytes.size(); at += width) {
    const char32_t unit = text.UnitAt(at);
    if (unit == '\n') return LineEnd::kLf;
    if (unit == '\r') {
      return at + width < text.bytes.size() && text.UnitAt(at + width) == '\n' ? LineEnd::kCrLf : LineEnd::kCr;
    }
  }
  return LineEnd::kCrLf;
}

CsvDialect DialectOf(std::string_view bytes, const CsvText& text, std::string_view separator,
                     const RecordsTaken& taken, char decimal) {
  CsvDialect dialect;
  dialect.wide = text.form;
  dialect.utf8 = text.utf8;
  dialect.byteOrderMark = text.form.width != 0 || bytes.substr(0, kUtf8ByteOrderMark.size()) == kUtf8ByteOrderMark;
  dialect.lineEnd = LineEndOf(text);
  dialect.quoteEverySeparator = false;
  dialect.separator = separator.empty() ? CsvFieldSeparator(decimal) : separator.front();
  // Numbers without a separator say nothing: the one that goes with the
  // field separator in spreadsheets, or the table's beside tabs.
  dialect.decimal = taken.writtenDecimal != 0     ? taken.writtenDecimal
                    : dialect.separator == ','   ? '.'
                    : dialect.separator == ';'   ? ','
                                                 : decimal;
  return dialect;
}

}  // namespace

CsvRefusal ReadCsvBytes(DataTable& table, std::string_view bytes, char decimal, CsvFileRead* read, bool limits,
                        ProgressMeter& meter) {
  // A file that holds no cell is told before a byte is looked at twice, in
  // the pass of the encoding.
  meter.NextPass();
  if (HoldsNoCell(bytes, meter)) return {0, true};
  const CsvText text = CsvTextOf(bytes, meter);
  const std::string_view separator = FieldSeparatorOf(text, meter);
  CsvRecords records(text, separator, meter);
  RecordsTaken taken;
  try {
    // A file of one field per record is one series.
    taken = MakeTable(table, records, separator.empty(), decimal, limits);
  } catch (const UnclosedQuote& fault) {
    return {fault.Line(), false};
  }
  if (read != nullptr) *read = {DialectOf(bytes, text, separator, taken, decimal), taken};
  return {};
}

}  // namespace vega
