#ifndef CORE_CSV_WRITER_H
#define CORE_CSV_WRITER_H

#include <string>

#include "core/byte_sink.h"
#include "core/csv_dialect.h"
#include "core/data_table.h"
#include "core/progress.h"
#include "core/text_block.h"

namespace vega {

// CSV files, as spreadsheets on the users' desktops read and write them. A
// record is a row of the table: the first is row 0 (the corner, then the
// series titles), and the first field of each record is column 0.

// Writes a CSV file, a field at a time, from records of Windows-1251 fields,
// in the program's own dialect (core/csv_dialect.h), a field quoted (RFC
// 4180) when it holds a tab, ";", ",", a quote, CR or LF, whatever the
// separator. So that the file reads back as written: a first record of
// numbers only is quoted whole (a quoted field is text for the header rule),
// a record with nothing after its first field at the table's top or bottom
// gets a quoted empty second field (not a title line then), and a record of
// one empty field is written as "", not as an empty line.
void WriteCsvFile(const TextBlock& records, char decimal, ByteSink& sink);
// The same of a table within its shape, a row a record, row 0 first; its
// cells are read where they stand. The progress is told the cells' bytes
// written; stopped by it, the writer throws Stopped with part of the bytes
// written.
void WriteCsvFile(const DataTable& table, char decimal, ByteSink& sink, Progress* progress = nullptr);
// The same in `dialect` (a file's own, as it was read): its separator,
// encoding, byte-order mark and line ends, and the numbers of the series
// columns, written with the table's `decimal`, rewritten with the
// dialect's.
void WriteCsvFile(const DataTable& table, const CsvDialect& dialect, char decimal, ByteSink& sink,
                  Progress* progress = nullptr);

// The same bytes, whole.
std::string CsvFileBytes(const TextBlock& records, char decimal);
std::string CsvFileBytes(const DataTable& table, char decimal);

}  // namespace vega

#endif
