#include "core/workspace.h"

#include "core/table_file.h"

namespace vega {

Workspace::Workspace() {
  parameters.onDataRowsChanged = [this] { table.ApplyRowCount(parameters.DataRows()); };
  parameters.onSeriesCountChanged = [this] {
    chartPageIndex = 0;
    table.ApplySeriesCount(parameters.SeriesCount());
  };
}

void Workspace::OpenTable(const std::string& path) {
  chartPageIndex = 0;
  ReadTableLines(table, SplitLines(ReadFileBytes(path)));
  AlignParametersToTable();
}

void Workspace::CancelOpen() {
  chartPageIndex = 0;
  AlignParametersToTable();
}

void Workspace::AlignParametersToTable() {
  parameters.SetSeriesCount(table.ColCount() - 1);
  parameters.SetDataRows(table.RowCount() - 1);
}

SeriesBounds BoundsOf(const std::vector<ForecastRow>& forecast) {
  SeriesBounds bounds;
  bounds.lower.reserve(forecast.size());
  bounds.upper.reserve(forecast.size());
  for (const ForecastRow& row : forecast) {
    bounds.lower.push_back(row.lower);
    bounds.upper.push_back(row.upper);
  }
  return bounds;
}

const std::string& ForecastLine(const std::vector<std::string>& list, long long index) {
  static const std::string kEmpty;
  return index >= 0 && static_cast<unsigned long long>(index) < list.size() ? list[static_cast<size_t>(index)]
                                                                             : kEmpty;
}

}  // namespace vega
