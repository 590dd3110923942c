#include "core/csv_file.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <utility>

#include "core/cp1251.h"
#include "core/csv_scanner.h"
#include "core/csv_separator.h"
#include "core/read_errors.h"
#include "core/foreign_numbers.h"
#include "core/limits.h"
#include "core/number_text.h"
#include "core/table_file.h"
#include "core/text_encoding.h"

namespace vega {
namespace {

void AppendQuoted(std::string& out, const std::string& field) {
  out += '"';
  for (const char c : Cp1251ToUtf8(field)) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

// A field is quoted when it holds any of the field separators a reader may
// split at (so "97,56" stays one number in an import that splits at all
// three), a quote or a line break, and when it is a number as spreadsheets
// write it, which the reader would make plain.
void AppendField(std::string& out, const std::string& field) {
  if (field.find_first_of("\t;,\"\r\n") != std::string::npos || IsSpreadsheetNumber(field, false)) {
    AppendQuoted(out, field);
  } else {
    out += Cp1251ToUtf8(field);
  }
}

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

bool IsCsvFileName(std::string_view path) {
  constexpr std::string_view kExtension = ".csv";
  if (path.size() < kExtension.size()) return false;
  const std::string_view tail = path.substr(path.size() - kExtension.size());
  return std::equal(tail.begin(), tail.end(), kExtension.begin(), [](char a, char b) {
    return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
  });
}

char CsvFieldSeparator(char decimal) { return decimal == ',' ? ';' : ','; }

std::string CsvFileBytes(const TextBlock& records, char decimal) {
  const char separator = CsvFieldSeparator(decimal);
  // The records a reader would take for titles or notes at the table's
  // edges (nothing after their first field) get a quoted empty second field.
  const auto hasContent = [](const std::vector<std::string>& record) {
    return std::any_of(record.begin() + (record.empty() ? 0 : 1), record.end(),
                       [](const std::string& field) { return !field.empty(); });
  };
  const auto firstContent = std::find_if(records.begin(), records.end(), hasContent);
  const auto lastContent = std::find_if(records.rbegin(), records.rend(), hasContent);
  const size_t contentFrom = static_cast<size_t>(firstContent - records.begin());
  const size_t contentTo = records.size() - static_cast<size_t>(lastContent - records.rbegin());
  // A first record of numbers only would read as data.
  const bool numberTitles =
      !records.empty() && std::all_of(records[0].begin(), records[0].end(), [](const std::string& field) {
        return ReadsAsNumberWithEitherSeparator(field) || IsSpreadsheetNumber(field, false);
      });
  std::string out(kUtf8ByteOrderMark);
  for (size_t r = 0; r < records.size(); ++r) {
    const auto& record = records[r];
    if (record.size() == 1 && record[0].empty()) {
      out += "\"\"";
    } else {
      const bool edge = r < contentFrom || r >= contentTo;
      for (size_t i = 0; i < record.size(); ++i) {
        if (i > 0) out += separator;
        if ((i == 1 && edge) || (r == 0 && numberTitles)) {
          AppendQuoted(out, record[i]);
        } else {
          AppendField(out, record[i]);
        }
      }
    }
    out += "\r\n";
  }
  return out;
}

TextBlock TableRecords(const DataTable& table) {
  TextBlock records(static_cast<size_t>(table.RowCount()));
  for (int r = 0; r < table.RowCount(); ++r) {
    auto& record = records[static_cast<size_t>(r)];
    record.reserve(static_cast<size_t>(table.ColCount()));
    for (int c = 0; c < table.ColCount(); ++c) record.push_back(table.Cell(c, r));
  }
  return records;
}

int ReadCsvBytes(DataTable& table, std::string_view bytes, char decimal) {
  std::string decoded;  // the text of a UTF-16 or UTF-32 file
  Encoding encoding;
  if (const WideForm form = WideFormOf(bytes); form.width != 0) {
    decoded = WideToUtf8(bytes, form);
    bytes = decoded;
  } else {
    if (bytes.substr(0, kUtf8ByteOrderMark.size()) == kUtf8ByteOrderMark) bytes.remove_prefix(kUtf8ByteOrderMark.size());
    encoding.utf8 = IsValidUtf8(bytes);
  }
  const std::string_view separator = FieldSeparatorOf(bytes, encoding.utf8);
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
    CsvScanner scanner(bytes, separator);
    std::string text;
    for (size_t record = 0; !scanner.AtEnd(); ++record) {
      const bool emptyLine = scanner.AtEmptyRecord();
      RecordContent content;
      DecimalSeparatorRule here(decimal);
      bool numbers = true;
      CsvScanner::End fieldEnd = CsvScanner::End::kField;
      while (fieldEnd == CsvScanner::End::kField) {
        const bool quoted = scanner.NextIsQuoted();
        text.clear();
        const int line = scanner.Line();
        fieldEnd = scanner.Field(&text);
        if (fieldEnd == CsvScanner::End::kUnclosedQuote) return scanner.Line();
        content.Field(text, quoted);
        encoding.Decode(text, quoted);
        RequireCellLength(text.size(), line);
        // The header rule, for the table's first record only; a quoted field
        // counts as text.
        numbers = numbers && first == kNone && !quoted && ReadsAsNumberWithEitherSeparator(text);
        here.Observe(text);
      }
      if (!(oneField ? !emptyLine : content.HasContent())) {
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
  CsvScanner scanner(bytes, separator);
  for (size_t record = 0; record < end; ++record) {
    const bool kept = record >= first;
    const bool titles = kept && row == 0;
    if (oneField && kept) {
      table.SetCell(0, static_cast<int>(row), titles ? DefaultTitle(0) : FormatInteger(static_cast<std::int64_t>(row)));
    }
    size_t c = oneField ? 1 : 0;
    CsvScanner::End fieldEnd = CsvScanner::End::kField;
    while (fieldEnd == CsvScanner::End::kField) {
      const bool quoted = scanner.NextIsQuoted();
      std::string text;
      fieldEnd = scanner.Field(kept ? &text : nullptr);
      if (!kept) continue;
      const ForeignNumber kind = encoding.Decode(text, quoted);
      if (!titles) rule.Adopt(text, kind);
      table.SetCell(static_cast<int>(c++), static_cast<int>(row), std::move(text));
    }
    if (!kept) continue;
    // A short record leaves empty cells.
    for (; c < cols; ++c) table.SetCell(static_cast<int>(c), static_cast<int>(row), std::string());
    ++row;
  }
  return 0;
}

void ReadCsvFileBytes(DataTable& table, std::string_view bytes, const std::string& path, char decimal) {
  const int line = ReadCsvBytes(table, bytes, decimal);
  if (line != 0) throw InFile(path, UnclosedQuote(line));
}

}  // namespace vega
