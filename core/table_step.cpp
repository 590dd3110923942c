#include "core/table_step.h"

#include <algorithm>
#include <utility>


namespace vega {
namespace {

// Calls `visit(col, row, was, is)` for every stored cell, hidden ones
// included, whose text differs between the two tables.
template <typename Visit>
void ForEachDifference(const DataTable& before, const DataTable& after, Visit visit) {
  const int cols = std::max(before.StoredColCount(), after.StoredColCount());
  for (int col = 0; col < cols; ++col) {
    const int rows = std::max(before.StoredRowCount(col), after.StoredRowCount(col));
    for (int row = 0; row < rows; ++row) {
      const std::string& was = before.Cell(col, row);
      const std::string& is = after.Cell(col, row);
      if (was != is) visit(col, row, was, is);
    }
  }
}

}  // namespace

bool TableFrame::SameShape(const TableFrame& other) const {
  return colCount == other.colCount && rowCount == other.rowCount && fixedCols == other.fixedCols &&
         fixedRows == other.fixedRows;
}

bool TableFrame::operator==(const TableFrame& other) const {
  return SameShape(other) && dataRows == other.dataRows && seriesCount == other.seriesCount &&
         leadPeriod == other.leadPeriod && chartPageIndex == other.chartPageIndex;
}

TableStep::TableStep(const TableState& before, const DataTable& after, const TableFrame& afterFrame)
    : before_(before.frame), after_(afterFrame) {
  ForEachDifference(before.table, after,
                    [this](int col, int row, const std::string& was, const std::string& is) {
                      cells_.push_back({col, row, was, is});
                    });
}

TableStep::TableStep(const DataTable& table, const TableFrame& frame, int col, int row, std::string before)
    : before_(frame), after_(frame) {
  const std::string& after = table.Cell(col, row);
  if (after != before) cells_.push_back({col, row, std::move(before), after});
}

bool TableStep::ChangesTable() const { return !cells_.empty() || !before_.SameShape(after_); }

std::int64_t TableStep::Bytes() const {
  auto bytes = static_cast<std::int64_t>(sizeof(TableStep));
  for (const Cell& cell : cells_) {
    bytes += static_cast<std::int64_t>(sizeof(Cell) + cell.before.size() + cell.after.size());
  }
  return bytes;
}

std::int64_t TableStep::BytesBetween(const DataTable& before, const DataTable& after) {
  auto bytes = static_cast<std::int64_t>(sizeof(TableStep));
  ForEachDifference(before, after, [&bytes](int, int, const std::string& was, const std::string& is) {
    bytes += static_cast<std::int64_t>(sizeof(Cell) + was.size() + is.size());
  });
  return bytes;
}

const TableFrame& TableStep::Undo(DataTable& table) const { return Apply(table, before_, &Cell::before); }

const TableFrame& TableStep::Redo(DataTable& table) const { return Apply(table, after_, &Cell::after); }

const TableFrame& TableStep::Apply(DataTable& table, const TableFrame& frame, std::string Cell::*text) const {
  const DataTable::Batch batch(table);
  table.RestoreShape(frame.colCount, frame.rowCount, frame.fixedCols, frame.fixedRows);
  for (const Cell& cell : cells_) table.SetCell(cell.col, cell.row, cell.*text);
  return frame;
}

}  // namespace vega
