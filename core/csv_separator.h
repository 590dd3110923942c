#ifndef CORE_CSV_SEPARATOR_H
#define CORE_CSV_SEPARATOR_H

#include <string_view>

#include "core/csv_scanner.h"

namespace vega {

// The field separator of CSV bytes, decided by the records of the table,
// never by titles or notes. For each of tab, ";" and "," (outside RFC 4180
// quotes), the records of a table: two fields or more, something after the
// first, and every field after the first a number (plain or as spreadsheets
// write it, either decimal separator, quoted or not) or empty. Titles,
// notes and sources are text, padded by spreadsheets with empty fields:
// they make no such record. A record that tab or ";" splits into numbers
// with decimal commas counts against ",", which would cut those numbers in
// two. The most records win, ties going to tab, ";", "," in that order.
//
// A file of texts alone, where no candidate finds a record of numbers,
// splits at the candidate with the most records of its commonest field count
// free of stray quotes (a quote inside an unquoted field): one that occurs
// only inside quoted fields splits them there and leaves a quote inside.
//
// Empty when no candidate ever splits a record, or when "," wins but more
// records are numbers whole than split (a column of decimal commas): every
// record is then one field. Whether the text is UTF-8 or Windows-1251
// matters: their characters for digit groups differ.
// Its four passes over the text (one a candidate, then the column test)
// are told to the meter, each its own pass.
std::string_view FieldSeparatorOf(const CsvText& text, ProgressMeter& meter = ProgressMeter::None());
inline constexpr int kFieldSeparatorPasses = 4;

}  // namespace vega

#endif
