#ifndef CORE_CSV_FILE_H
#define CORE_CSV_FILE_H

#include <string>
#include <string_view>
#include <vector>

#include "core/data_table.h"

namespace vega {

// CSV files, as spreadsheets on the users' desktops read and write them. A
// record is a row of the table: the first is row 0 (the corner, then the
// series titles), and the first field of each record is column 0.

using CsvRecords = std::vector<std::vector<std::string>>;

// Whether a file name calls for CSV: it ends with ".csv", in any case.
bool IsCsvFileName(std::string_view path);

// The field separator that goes with a decimal separator: ";" beside a
// decimal comma, "," otherwise.
char CsvFieldSeparator(char decimal);

// The bytes of a CSV file from records of Windows-1251 fields: UTF-8 with a
// byte-order mark (spreadsheets need it to see UTF-8), CR LF after every
// record, a field quoted (RFC 4180) when it holds the field separator, a
// quote, CR or LF. So that the file reads back as written, the fields of the
// first record are also quoted when they hold a tab, ";" or ",", which a
// reader would take for the field separator, and a record of one empty field
// is written as "", not as an empty line.
std::string CsvFileBytes(const CsvRecords& records, char decimal);

// The table within its shape, row 0 first.
CsvRecords TableRecords(const DataTable& table);
// Reads the bytes of a CSV file into the table (RFC 4180 quoting; the field
// separator is the first of tab, ";" and "," found outside quotes in the
// first record; UTF-8 with or without a byte-order mark, Windows-1251 when
// the bytes are not UTF-8). The first record is taken for data, under a
// header row written as the parameters write it, only when each of its
// fields reads as a number with "." or ","; empty records at the end are
// ignored, and numbers written with the other decimal separator are brought
// to `decimal` as for a pasted block. The table takes the records' shape
// (the longest record's length by their number); short records leave empty
// cells, and cells outside the shape stay stored, as reading a table file
// does. Gives 0, or the line (from 1) where a quote opens that no quote
// closes; then, as when the shape would need more than kMaxTableCells cells
// or a field decoded is longer than kMaxCellLength (CellTooLong, with the
// line where the field begins), nothing changes.
[[nodiscard]] int ReadCsvBytes(DataTable& table, std::string_view bytes, char decimal);

// Reads a CSV file into the table; fails as ReadFileBytes does, with the
// refusal of a table too large, and with "Ошибка в файле %s: незакрытая
// кавычка в строке %d." for an unclosed quote.
void ReadCsvFile(DataTable& table, const std::string& path, char decimal);

}  // namespace vega

#endif
