#ifndef CORE_REPORT_TABLES_H
#define CORE_REPORT_TABLES_H

#include <string>
#include <string_view>
#include <vector>

#include "core/text_block.h"

// The two tables of a series read back from the report's lines
// (Windows-1251), as cells for a spreadsheet.
namespace vega::report {

// Whether a line of the report is a series' heading ("   Прогнозные
// значения по " and the title): the series' lines run from it to the next.
bool IsHeadingLine(std::string_view line);

// The residual and the forecast table of one series from its report lines:
// each a header row of the report's column titles with "Метка" after t, then
// one row per report row, its numbers as the report prints them and the
// label of its position from `labels` (positions 1 ...; empty where there is
// none); an empty row between the two tables. A table the lines do not hold
// (a failed series has no forecast) is left out.
TextBlock SeriesTables(const std::vector<std::string>& lines, const std::vector<std::string>& labels);

}  // namespace vega::report

#endif
