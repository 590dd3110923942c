#include "core/table_step.h"

#include <algorithm>
#include <utility>

#include "core/document.h"

namespace vega {
namespace {

TableFrame FrameOf(const Document& document) {
  const DataTable& table = document.Table();
  const TableParameters& parameters = document.Parameters();
  return {table.ColCount(),         table.RowCount(),           table.FixedCols(),
          table.FixedRows(),        parameters.DataRows(),      parameters.SeriesCount(),
          parameters.LeadPeriod(),  document.ChartPageIndex()};
}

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

TableState CaptureState(const Document& document) {
  TableState state{document.Table(), FrameOf(document)};
  state.table.SetObserver(nullptr);
  return state;
}

TableStep::TableStep(const TableState& before, const Document& after)
    : before_(before.frame), after_(FrameOf(after)) {
  ForEachDifference(before.table, after.Table(),
                    [this](int col, int row, const std::string& was, const std::string& is) {
                      cells_.push_back({col, row, was, is});
                    });
}

TableStep::TableStep(const Document& document, int col, int row, std::string before)
    : before_(FrameOf(document)), after_(before_) {
  const std::string& after = document.Table().Cell(col, row);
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

void TableStep::Undo(Document& document) const { Apply(document, before_, &Cell::before); }

void TableStep::Redo(Document& document) const { Apply(document, after_, &Cell::after); }

void TableStep::Apply(Document& document, const TableFrame& frame, std::string Cell::*text) const {
  DataTable& table = document.table_;
  const DataTable::Batch batch(table);
  table.RestoreShape(frame.colCount, frame.rowCount, frame.fixedCols, frame.fixedRows);
  for (const Cell& cell : cells_) table.SetCell(cell.col, cell.row, cell.*text);
  document.parameters_.Restore(frame.dataRows, frame.seriesCount, frame.leadPeriod);
  document.chartPageIndex_ = frame.chartPageIndex;
}

}  // namespace vega
