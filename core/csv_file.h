#ifndef CORE_CSV_FILE_H
#define CORE_CSV_FILE_H

#include <string>
#include <string_view>
#include <vector>

#include "core/data_table.h"
#include "core/text_block.h"

namespace vega {

// CSV files, as spreadsheets on the users' desktops read and write them. A
// record is a row of the table: the first is row 0 (the corner, then the
// series titles), and the first field of each record is column 0.

// Whether a file name calls for CSV: it ends with ".csv", in any case.
bool IsCsvFileName(std::string_view path);

// The field separator that goes with a decimal separator: ";" beside a
// decimal comma, "," otherwise.
char CsvFieldSeparator(char decimal);

// The bytes of a CSV file from records of Windows-1251 fields: UTF-8 with a
// byte-order mark (spreadsheets need it to see UTF-8), CR LF after every
// record, a field quoted (RFC 4180) when it holds a tab, ";", ",", a quote,
// CR or LF, whatever the separator, or when it is a number as spreadsheets
// write it ("1 512,30"). So that the file reads back as written: a first
// record of numbers only is quoted whole (a quoted field is text for the
// header rule), a record with nothing after its first field at the table's
// top or bottom gets a quoted empty second field (not a title line then),
// and a record of one empty field is written as "", not as an empty line.
std::string CsvFileBytes(const TextBlock& records, char decimal);

// The table within its shape, row 0 first.
TextBlock TableRecords(const DataTable& table);

// Reads the bytes of a CSV file into the table.
// - Encoding: UTF-16 or UTF-32 (little- or big-endian) after its byte-order
//   mark; otherwise UTF-8 with or without a mark, Windows-1251 when the bytes
//   are not UTF-8.
// - Field separator: RFC 4180 quoting; for each of tab, ";" and "," (outside
//   quotes), the commonest field count of 2 or more, and the records of that
//   count whose fields after the first are numbers (as spreadsheets write
//   them, either decimal separator) or empty; the most such records win,
//   ties in the order tab, ";", ",". When none splits a record, the file is
//   one series: column 0 numbered 1 ... n under "t/Y", the title from the
//   first record when it is a header, "Y1" otherwise.
// - The table runs from the first to the last record with content after its
//   first field: titles, notes and sources above and below it are dropped.
// - Its first record is data, under a header row written as the parameters
//   write it, only when each of its fields reads as a number with "." or ","
//   and none is quoted.
// - Numbers are brought to `decimal` by the rule for foreign texts, decided
//   once over the table's records (the titles left out, and left as they
//   are).
// The table takes the records' shape (the longest record's length by their
// number); short records leave empty cells, and cells outside the shape stay
// stored, as reading a table file does. Gives 0, or the line (from 1) where a
// quote opens that no quote closes; then, as when the shape would need more
// than kMaxTableCells cells or a field decoded is longer than kMaxCellLength
// (CellTooLong, with the line where the field begins), nothing changes.
[[nodiscard]] int ReadCsvBytes(DataTable& table, std::string_view bytes, char decimal);

// Reads the bytes of the CSV file `path` into the table; fails with the
// refusal of a table too large, and with "Ошибка в файле %s: незакрытая
// кавычка в строке %d." for an unclosed quote.
void ReadCsvFileBytes(DataTable& table, std::string_view bytes, const std::string& path, char decimal);

}  // namespace vega

#endif
