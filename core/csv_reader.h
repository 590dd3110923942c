#ifndef CORE_CSV_READER_H
#define CORE_CSV_READER_H

#include <string_view>

#include "core/csv_dialect.h"
#include "core/csv_separator.h"
#include "core/data_table.h"
#include "core/progress.h"
#include "core/table_records.h"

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
//   numbers. When none splits a record, the file is one series.
// - The records become the table by the rules of core/table_records.h:
//   titles and notes left out, the header rule, the numbers, the limits.
// A field decoded longer than kMaxCellLength throws CellTooLong, with the
// line where the field begins, told before the field is copied; nothing
// changes then.
struct CsvRefusal {
  // The line (from 1) where a quote opens that no quote closes; 0 for none.
  int unclosedQuoteLine = 0;
  // Nothing but line breaks, separators, blanks and a byte-order mark: no
  // cell at all, where "" is one. Told before anything else is looked at,
  // so that a file of millions of empty lines is refused at once.
  bool noCell = false;

  explicit operator bool() const { return unclosedQuoteLine != 0 || noCell; }
};
// What a file read held beside its table: how it is written, and what of
// it the table took.
struct CsvFileRead {
  CsvDialect dialect;
  RecordsTaken taken;
};

// Gives what refused the bytes, the table unchanged, or nothing; `read`,
// when given, what the file held beside the table. With `limits` false the
// whole table is taken (MakeTable). The meter is told kCsvPasses passes over
// the bytes; stopped by it (Stopped) while the cells go in, the table holds
// part of the file, so a reader that may be stopped reads into a table of
// its own.
[[nodiscard]] CsvRefusal ReadCsvBytes(DataTable& table, std::string_view bytes, char decimal,
                                      CsvFileRead* read = nullptr, bool limits = true,
                                      ProgressMeter& meter = ProgressMeter::None());
[[nodiscard]] inline CsvRefusal ReadCsvBytes(DataTable& table, std::string_view bytes, char decimal,
                                             ProgressMeter& meter) {
  return ReadCsvBytes(table, bytes, decimal, nullptr, true, meter);
}
// The cells looked for and the encoding checked, the separator decided, the
// records measured, the cells taken.
inline constexpr int kCsvPasses = 1 + kFieldSeparatorPasses + 2;

}  // namespace vega

#endif
