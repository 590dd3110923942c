/*
 * Turns an edit of the table into a list of cells with their old and new texts, framed by the
 * table's shape and parameters on either side, and plays that list back in either direction. Both
 * constructors drop cells whose text ended up the same, so ChangesTable can go by whether the list
 * is empty. Undo and Redo both run through Apply and differ just in the frame and the text of each
 * cell they hand it.
 */
#include "core/table_step.h"

#include <algorithm>
#include <utility>


namespace vega {
namespace {

}  // namespace

// dataRows, seriesCount, leadPeriod and the chart page are left out on purpose: ChangesTable
// relies on this, so a change of those alone makes no step.
bool TableFrame::SameShape(const TableFrame& other) const {
  return colCount == other.colCount && rowCount == other.rowCount && fixedCols == other.fixedCols &&
         fixedRows == other.fixedRows;
}

bool TableFrame::operator==(const TableFrame& other) const {
  return SameShape(other) && dataRows == other.dataRows && seriesCount == other.seriesCount &&
         leadPeriod == other.leadPeriod && chartPageIndex == other.chartPageIndex;
}

TableStep::TableStep(const TableFrame& before, std::vector<JournalEntry> changed, const DataTable& after,
                     const TableFrame& afterFrame)
    : before_(before), after_(afterFrame) {
  cells_.reserve(changed.size());
  for (JournalEntry& cell : changed) {
    const std::string& is = after.Cell(cell.col, cell.row);
    // A cell written back to its text is no change.
    if (cell.before != is) cells_.push_back({cell.col, cell.row, std::move(cell.before), is});
  }
}

// One frame serves as both sides, so ChangesTable depends on the cell alone here.
TableStep::TableStep(const DataTable& table, const TableFrame& frame, int col, int row, std::string before)
    : before_(frame), after_(frame) {
  const std::string& after = table.Cell(col, row);
  if (after != before) cells_.push_back({col, row, std::move(before), after});
}

bool TableStep::ChangesTable() const { return !cells_.empty() || !before_.SameShape(after_); }

std::int64_t TableStep::Bytes() const {
  auto bytes = static_cast<std::int64_t>(sizeof(TableStep));
  for (const Cell& cell : cells_) bytes += CellBytes(cell.before, cell.after);
  return bytes;
}

// Adds up as Bytes does, through the same CellBytes, so the two figures can be compared with one
// limit.
std::int64_t TableStep::BytesBetween(const DataTable& before, const DataTable& after) {
  auto bytes = static_cast<std::int64_t>(sizeof(TableStep));
  ForEachDifferentCell(before, after, [&bytes](int, int, const std::string& was, const std::string& is) {
    bytes += CellBytes(was, is);
  });
  return bytes;
}

std::int64_t TableStep::CellBytes(const std::string& before, const std::string& after) {
  return static_cast<std::int64_t>(sizeof(Cell) + before.size() + after.size());
}

const TableFrame& TableStep::Undo(DataTable& table) const { return Apply(table, before_, &Cell::before); }

const TableFrame& TableStep::Redo(DataTable& table) const { return Apply(table, after_, &Cell::after); }

// The returned reference is to the step's own frame, so it must not outlive the step.
const TableFrame& TableStep::Apply(DataTable& table, const TableFrame& frame, std::string Cell::*text) const {
  const DataTable::Batch batch(table);
  table.RestoreShape(frame.colCount, frame.rowCount, frame.fixedCols, frame.fixedRows);
  for (const Cell& cell : cells_) table.SetCell(cell.col, cell.row, cell.*text);
  return frame;
}

}  // namespace vega
