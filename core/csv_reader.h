#ifndef CORE_CSV_READER_H
#define CORE_CSV_READER_H

#include <string_view>

#include "core/csv_separator.h"
#include "core/data_table.h"
#include "core/progress.h"

namespace vega {

// CSV files, as spreadsheets on the users' desktops read and write them. A
// record is a row of the table: the first is row 0 (the corner, then the
// series titles), and the first field of each record is column 0.

// Reads the bytes of a CSV file into the table.
// - Encoding: UTF-16 or UTF-32 (little- or big-endian) after its byte-order
//   mark, decoded a field at a time as it is read; otherwise UTF-8 with or
//   without a mark, Windows-1251 when the bytes are not UTF-8.
// - Field separator: RFC 4180 quoting, and the separator FieldSeparatorOf
//   decides (core/csv_separator.h): tab, ";" or ",", by the records of
//   numbers. When none splits a record, the file is one series: column 0
//   numbered 1 ... n under "t/Y", the title from the first record when it is
//   a header, "Y1" otherwise.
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
// stored, as reading a table file does. A shape that would need more than
// kMaxTableCells cells throws the refusal of a table too large, and a field
// decoded longer than kMaxCellLength CellTooLong, with the line where the
// field begins, told before the field is copied; nothing changes then.
struct CsvRefusal {
  // The line (from 1) where a quote opens that no quote closes; 0 for none.
  int unclosedQuoteLine = 0;
  // Nothing but line breaks, separators, blanks and a byte-order mark: no
  // cell at all, where "" is one. Told before anything else is looked at,
  // so that a file of millions of empty lines is refused at once.
  bool noCell = false;

  explicit operator bool() const { return unclosedQuoteLine != 0 || noCell; }
};
// Gives what refused the bytes, the table unchanged, or nothing. The meter
// is told kCsvPasses passes over the bytes; stopped by it (Stopped) while the
// cells go in, the table holds part of the file, so a reader that may be
// stopped reads into a table of its own.
[[nodiscard]] CsvRefusal ReadCsvBytes(DataTable& table, std::string_view bytes, char decimal,
                                      ProgressMeter& meter = ProgressMeter::None());
// The cells looked for and the encoding checked, the separator decided, the
// records measured, the cells taken.
inline constexpr int kCsvPasses = 1 + kFieldSeparatorPasses + 2;

}  // namespace vega

#endif
