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
  chartPageIndex = 0;  // also when the file cannot be read
  OpenTableBytes(ReadFileBytes(path));
}

void Workspace::OpenTableBytes(std::string_view bytes) {
  chartPageIndex = 0;
  ReadTableBytes(table, bytes);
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

const std::string& ForecastLine(const std::vector<std::string>& list, long long index) {
  static const std::string kEmpty;
  return index >= 0 && static_cast<unsigned long long>(index) < list.size() ? list[static_cast<size_t>(index)]
                                                                             : kEmpty;
}

}  // namespace vega
