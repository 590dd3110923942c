#ifndef CORE_WORKSPACE_H
#define CORE_WORKSPACE_H

#include <string>
#include <vector>

#include "core/data_table.h"
#include "core/table_parameters.h"

namespace vega {

// The four pieces of state the program's parts share: the table, its
// parameters, the trend values of the last calculation and the chart page.
class Workspace {
 public:
  // Wires the parameters' change actions: a new row count renumbers column 0;
  // a new series count returns the chart to its first page and retitles.
  Workspace();
  Workspace(const Workspace&) = delete;
  Workspace& operator=(const Workspace&) = delete;

  // After a table was opened (or the open was cancelled): the series count,
  // then the row count, follow the table's shape.
  void AlignParametersToTable();

  DataTable table;
  TableParameters parameters;
  std::vector<std::string> forecastList;
  int chartPageIndex = 0;
};

// A line of the trend value list; "" at or beyond its end.
const std::string& ForecastLine(const std::vector<std::string>& list, long long index);

}  // namespace vega

#endif
