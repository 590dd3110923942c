#include "core/workspace.h"

#include <algorithm>
#include <utility>

#include "core/csv_reader.h"
#include "core/read_errors.h"
#include "core/foreign_numbers.h"
#include "core/limits.h"
#include "core/number_text.h"
#include "core/table_limits.h"
#include "core/table_reading.h"

namespace vega {

Workspace::Workspace() {
  parameters.onDataRowsChanged = [this] { table.ApplyRowCount(parameters.DataRows()); };
  parameters.onSeriesCountChanged = [this] {
    chartPageIndex = 0;
    table.ApplySeriesCount(parameters.SeriesCount());
  };
}

bool Workspace::OpenTable(const std::string& path) { return TakeTable(ReadTable(path)); }

bool Workspace::PasteTable(std::string_view text) { return TakeTable(ReadPastedTable(text)); }

DataTable Workspace::ReadTable(const std::string& path) const {
  DataTable read;
  read.SetColCount(table.ColCount());
  read.SetRowCount(table.RowCount());
  ReadTableFile(read, path, separators.decimal);
  return read;
}

DataTable Workspace::ReadPastedTable(std::string_view text) const {
  DataTable read;
  int line = 0;
  try {
    line = ReadCsvBytes(read, text, separators.decimal);
  } catch (const CellTooLong& fault) {
    throw InClipboard(fault);
  }
  if (line != 0) throw InClipboard(UnclosedQuote(line));
  return read;
}

bool Workspace::TakeTable(DataTable&& read) {
  DataTable::Batch batch(table);
  chartPageIndex = 0;
  table.ReplaceWith(std::move(read));
  const bool cut = CutToLimits(table);
  AlignParametersToTable();
  return cut;
}

void Workspace::CancelOpen() {
  chartPageIndex = 0;
  AlignParametersToTable();
}

bool Workspace::PasteBlock(int col, int row, TextBlock block) {
  if (block.empty()) return true;
  // Converted first: the cell limit counts the characters a cell will hold,
  // not the bytes of their UTF-8.
  AdoptForeignTexts(block, separators.decimal);
  const int width = BlockWidth(block);
  size_t longestCell = 0;
  for (const auto& cells : block) {
    for (const auto& cell : cells) longestCell = std::max(longestCell, cell.size());
  }
  const BlockShape shape{static_cast<std::int64_t>(block.size()), width, static_cast<std::int64_t>(longestCell)};
  if (CheckPaste(col, row, shape) != PasteFit::kFits) return false;
  const long long lastCol = col + static_cast<long long>(width) - 1;
  const long long lastRow = row + static_cast<long long>(block.size()) - 1;
  DataTable::Batch batch(table);
  if (lastCol >= table.ColCount() || lastRow >= table.RowCount()) {
    // The grown table's counts, which CheckPaste found within the limits.
    parameters.SetDataRows(static_cast<int>(std::max<long long>(table.RowCount() - 1, lastRow)));
    parameters.SetSeriesCount(static_cast<int>(std::max<long long>(table.ColCount() - 1, lastCol)));
    table.ApplyShape(parameters.DataRows(), parameters.SeriesCount());
  }
  for (size_t r = 0; r < block.size(); ++r) {
    auto& cells = block[r];
    // Short rows empty the cells up to the block's width without growing:
    // a block of one wide row and many short ones stays the size of its text.
    for (size_t c = 0; c < static_cast<size_t>(width); ++c) {
      table.SetCell(col + static_cast<int>(c), row + static_cast<int>(r),
                    c < cells.size() ? std::move(cells[c]) : std::string());
    }
  }
  return true;
}

PasteFit Workspace::CheckPaste(int col, int row, const BlockShape& shape) const {
  if (shape.rows == 0) return PasteFit::kFits;
  if (shape.longestCell > kMaxCellLength) return PasteFit::kCellTooLong;
  // In 64 bits: the counts come from clipboard text of any length.
  const std::int64_t lastCol = col + shape.width - 1;
  const std::int64_t lastRow = row + shape.rows - 1;
  if (lastCol < table.ColCount() && lastRow < table.RowCount()) return PasteFit::kFits;
  // The counts of the grown table: the series count is its last column, the
  // row count its last row, as column 0 and row 0 are headers.
  const std::int64_t dataRows = std::max<std::int64_t>(table.RowCount() - 1, lastRow);
  const std::int64_t seriesCount = std::max<std::int64_t>(table.ColCount() - 1, lastCol);
  return dataRows > kMaxDataRows || seriesCount > kMaxSeriesCount ? PasteFit::kBeyondLimits : PasteFit::kFits;
}

void Workspace::AlignParametersToTable() {
  parameters.SetSeriesCount(table.ColCount() - 1);
  parameters.SetDataRows(table.RowCount() - 1);
}

}  // namespace vega
