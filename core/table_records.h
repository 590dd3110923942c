#ifndef CORE_TABLE_RECORDS_H
#define CORE_TABLE_RECORDS_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/data_table.h"

namespace vega {

// The rules that make a table of records, whatever split them from a file
// (CSV and delimited text, a workbook's sheet): where the table starts and
// ends, its header, its labels, its numbers and its limits. A record is a
// row of the table: the first is row 0 (the corner, then the series
// titles), and the first field of each record is column 0.

// One field of a record.
struct RecordField {
  std::string text;  // UTF-8, or Windows-1251 where the source says so
  bool quoted = false;
  int line = 0;  // where it begins in the file, from 1, for the messages
};

// A record's fields, their room kept from one record to the next.
struct RecordBuffer {
  std::vector<RecordField> fields;
  size_t count = 0;  // none for an empty line

  RecordField& Add() {
    if (count == fields.size()) fields.emplace_back();
    RecordField& field = fields[count++];
    field.text.clear();
    field.quoted = false;
    return field;
  }
};

// Records as the rules walk them: twice, first to find the table, then to
// fill it, so that a file's records are never all held at once.
class RecordSource {
 public:
  virtual ~RecordSource() = default;
  // Whether the texts are UTF-8; Windows-1251 otherwise.
  virtual bool Utf8() const = 0;
  virtual void Rewind() = 0;
  // The next record into `record`; false after the last. A source may throw
  // the readers' refusals (core/read_errors.h).
  virtual bool Next(RecordBuffer& record) = 0;
};

// What the records held beyond the table made of them.
struct RecordsTaken {
  // Lines that are not part of the table: titles, notes and sources with
  // something in them, rows and columns beyond the limits.
  bool linesOutside = false;
  // The table's observations in the records, and those taken (numbers from
  // 1); all of them unless beyond kMaxDataRows.
  std::int64_t observations = 0;
  std::int64_t firstTaken = 1;
  std::int64_t lastTaken = 0;
  // The series in the records; the first kMaxSeriesCount are taken.
  std::int64_t series = 0;
  // The decimal separator the table's numbers were written with, "." or
  // ","; 0 when none of them had one.
  char writtenDecimal = 0;

  bool seriesCut = false;

  bool RowsCut() const { return lastTaken - firstTaken + 1 < observations; }
  bool SeriesCut() const { return seriesCut; }
};

// What the user is told when a table beyond the limits was taken in part
// (UTF-8): "Таблица больше допустимой (не более 600 наблюдений и 50 рядов):
// взяты наблюдения 101–700 и первые 50 рядов."; "" when all was taken.
std::string TakenMessage(const RecordsTaken& taken);

// Makes the table of the records, the rules in order:
// - The table runs from the first record with something after its first
//   field to the last such record; titles, notes and sources above and
//   below it are no part of it, also when padded with empty fields. A
//   source of one field per record (`oneField`) is one series: its table
//   runs from the first record with something in it to the last, column 0
//   numbered 1 ... n under "t/Y".
// - The table's first record is its header unless each of its fields reads
//   as a number with "." or "," and none is quoted; then it is data, under
//   a header row written as the parameters write it.
// - Numbers are brought to `decimal` as a pasted block's are (grouped
//   numbers made plain, U+2212 as "-", the other decimal separator
//   converted), decided once over the table's records; a quoted number is a
//   number. The header's titles neither count nor change.
// - Beyond kMaxDataRows observations the last kMaxDataRows are taken, or
//   the first when the labels of column 0 are all numbers that fall down the
//   table; beyond kMaxSeriesCount series the first. What is left out is not
//   stored.
// The table takes the shape taken (the longest record's length by the
// records); short records leave empty cells, and cells outside the shape
// stay stored. A shape of the records beyond kMaxTableCells throws the
// refusal of a table too large, a cell longer than kMaxCellLength once
// converted CellTooLong; the table is unchanged then.
// With `limits` false the whole table is taken (within kMaxTableCells), for
// a caller that turns it before the limits apply (TakeWithinLimits).
RecordsTaken MakeTable(DataTable& table, RecordSource& source, bool oneField, char decimal, bool limits = true);

// The limits of delimited text on a table in memory (one turned after it was
// read), by the same rule: the rows and series beyond them are dropped.
RecordsTaken TakeWithinLimits(DataTable& table);

// The same of records held whole, their texts UTF-8 (a workbook's sheet):
// one field per record at most makes the one series.
RecordsTaken MakeTableFromRecords(DataTable& table, const std::vector<std::vector<RecordField>>& records,
                                  char decimal);

}  // namespace vega

#endif
