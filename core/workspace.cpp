#include "core/workspace.h"

#include <algorithm>
#include <utility>

#include "core/csv_file.h"
#include "core/errors.h"
#include "core/foreign_numbers.h"
#include "core/number_text.h"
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
  ReadTableFile(table, path, separators.decimal);
  AlignParametersToTable();
}

void Workspace::PasteTable(std::string_view text) {
  chartPageIndex = 0;
  const int line = ReadCsvBytes(table, text, separators.decimal);
  if (line != 0) throw Error("Ошибка в буфере обмена: незакрытая кавычка в строке " + FormatInteger(line) + ".");
  AlignParametersToTable();
}

void Workspace::CancelOpen() {
  chartPageIndex = 0;
  AlignParametersToTable();
}

bool Workspace::PasteBlock(int col, int row, TextBlock block) {
  if (block.empty()) return true;
  // In 64 bits: a block's width comes from clipboard text of any length.
  const long long width = BlockWidth(block);
  const long long lastCol = col + width - 1;
  const long long lastRow = row + static_cast<long long>(block.size()) - 1;
  DataTable::Batch batch(table);
  if (lastCol >= table.ColCount() || lastRow >= table.RowCount()) {
    // The counts of the grown table: the series count is its last column, the
    // row count its last row, as column 0 and row 0 are headers.
    const long long dataRows = std::max<long long>(table.RowCount() - 1, lastRow);
    const long long seriesCount = std::max<long long>(table.ColCount() - 1, lastCol);
    if (dataRows > kMaxDataRows || seriesCount > kMaxSeriesCount) return false;
    parameters.SetDataRows(static_cast<int>(dataRows));
    parameters.SetSeriesCount(static_cast<int>(seriesCount));
    table.ApplyShape(parameters.DataRows(), parameters.SeriesCount());
  }
  AdoptDecimalSeparator(block, separators.decimal);
  for (size_t r = 0; r < block.size(); ++r) {
    auto& cells = block[r];
    cells.resize(static_cast<size_t>(width));
    for (size_t c = 0; c < cells.size(); ++c) {
      table.SetCell(col + static_cast<int>(c), row + static_cast<int>(r), std::move(cells[c]));
    }
  }
  return true;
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
