#ifndef CORE_CSV_SEPARATOR_H
#define CORE_CSV_SEPARATOR_H

#include <string_view>

#include "core/csv_scanner.h"

namespace vega {

// The field separator of CSV bytes, decided by the records of the table,
// never by titles or notes. For each of tab, ";" and "," (outside RFC 4180
// quotes): the commonest field count of 2 or more, and the records of that
// count whose fields after the first are numbers (as spreadsheets write
// them, either decimal separator) or empty; the most such records win, ties
// going to the candidate preferred, in the order tab, ";", ",".
//
// Before the preference, a tie goes to the candidate with more records of
// its count free of stray quotes (a quote inside an unquoted field): a
// candidate that occurs only inside quoted fields splits them there and
// leaves a quote inside, so a file of texts alone, whose every score is 0,
// still splits at the separator it was written with.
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
