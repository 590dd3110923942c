#include "core/csv_writer.h"

#include <algorithm>

#include "core/cp1251.h"
#include "core/foreign_numbers.h"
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

}  // namespace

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

}  // namespace vega
