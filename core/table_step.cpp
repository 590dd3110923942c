/*
 * Records a change of the workspace as the differing cells plus the frame on either side, and
 * plays it backwards or forwards. A state is captured before the change and a step built from it
 * afterwards; for one edited cell the old text is enough. Undo and Redo both go through Apply and
 * differ only in the frame and the cell text they choose. The comparing constructor and
 * BytesBetween share one walk over the differences, so both count the same cells.
 */
#include "core/table_step.h"

#include <algorithm>
#include <utility>

#include "core/workspace.h"

namespace vega {
namespace {

TableFrame FrameOf(const Workspace& workspace) {
  const DataTable& table = workspace.table;
  const TableParameters& parameters = workspace.parameters;
  return {table.ColCount(),         table.RowCount(),           table.FixedCols(),
          table.FixedRows(),        parameters.DataRows(),      parameters.SeriesCount(),
          parameters.LeadPeriod(),  workspace.chartPageIndex};
}

// Calls `visit(col, row, was, is)` for every stored cell, hidden ones
// included, whose text differs between the two tables.
template <typename Visit>
void ForEachDifference(const DataTable& before, const DataTable& after, Visit visit) {
  const int cols = std::max(before.StoredColCount(), after.StoredColCount());
  for (int col = 0; col < cols; ++col) {
    // Stored columns may differ in length, so the larger extent is taken anew for each one; a cell
    // stored in only one of the tables is still visited.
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

TableState CaptureState(const Workspace& workspace) {
  TableState state{workspace.table, FrameOf(workspace)};
  // Leaves the snapshot with no observer, whatever the copy took over from the live table.
  state.table.SetObserver(nullptr);
  return state;
}

TableStep::TableStep(const TableState& before, const Workspace& after)
    : before_(before.frame), after_(FrameOf(after)) {
  ForEachDifference(before.table, after.table,
                    [this](int col, int row, const std::string& was, const std::string& is) {
                      cells_.push_back({col, row, was, is});
                    });
}

// The frame is read once and serves both sides; before_ is declared ahead of after_ and so is
// already built when copied. Text left as it was records no cell, and ChangesTable then gives
// false.
TableStep::TableStep(const Workspace& workspace, int col, int row, std::string before)
    : before_(FrameOf(workspace)), after_(before_) {
  const std::string& after = workspace.table.Cell(col, row);
  if (after != before) cells_.push_back({col, row, std::move(before), after});
}

bool TableStep::ChangesTable() const { return !cells_.empty() || !before_.SameShape(after_); }

std::int64_t TableStep::Bytes() const {
  auto bytes = static_cast<std::int64_t>(sizeof(TableStep));
  for (const Cell& cell : cells_) {
    // sizeof(Cell) covers the two string objects, and the sizes add their characters: "12" changed
    // to "345" adds sizeof(Cell) + 5.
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

void TableStep::Undo(Workspace& workspace) const { Apply(workspace, before_, &Cell::before); }

void TableStep::Redo(Workspace& workspace) const { Apply(workspace, after_, &Cell::after); }

void TableStep::Apply(Workspace& workspace, const TableFrame& frame, std::string Cell::*text) const {
  DataTable& table = workspace.table;
  const DataTable::Batch batch(table);
  table.RestoreShape(frame.colCount, frame.rowCount, frame.fixedCols, frame.fixedRows);
  for (const Cell& cell : cells_) table.SetCell(cell.col, cell.row, cell.*text);
  // Restore, not the setters: their actions in Workspace would apply the counts to the table just
  // put back and reset the chart page.
  workspace.parameters.Restore(frame.dataRows, frame.seriesCount, frame.leadPeriod);
  workspace.chartPageIndex = frame.chartPageIndex;
}

}  // namespace vega
