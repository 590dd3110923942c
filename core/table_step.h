#ifndef CORE_TABLE_STEP_H
#define CORE_TABLE_STEP_H

#include <cstdint>
#include <string>
#include <vector>

#include "core/data_table.h"

namespace vega {

// What a step gives back beside the cells: the table's shape with its fixed
// counts, the three parameters and the chart page.
struct TableFrame {
  int colCount = 0;
  int rowCount = 0;
  int fixedCols = 0;
  int fixedRows = 0;
  int dataRows = 0;
  int seriesCount = 0;
  int leadPeriod = 0;
  int chartPageIndex = 0;

  bool SameShape(const TableFrame& other) const;
  bool operator==(const TableFrame& other) const;
};

// One undoable change of the table: the cells that differ, each with its text
// before and after, and the frame before and after.
class TableStep {
 public:
  // What changed from the frame `before`: the cells the journal noted, as
  // they were and as `after` holds them now.
  TableStep(const TableFrame& before, std::vector<JournalEntry> changed, const DataTable& after,
            const TableFrame& afterFrame);
  // The editing of one cell, which held `before`; nothing else changed.
  TableStep(const DataTable& table, const TableFrame& frame, int col, int row, std::string before);

  // A cell or the shape changed: only then is it a step (the lead period
  // alone is no change of the table).
  bool ChangesTable() const;
  // The memory the step keeps: its texts and a fixed amount a cell for the
  // cell's own bookkeeping.
  std::int64_t Bytes() const;

  // What a step from `before` to `after` would keep, found without making
  // it, so that a table too large for the history is never copied into a
  // step. Cells that only `before` holds count too, so it is never less.
  static std::int64_t BytesBetween(const DataTable& before, const DataTable& after);
  // What a step keeps for one cell changed from `before` to `after`.
  static std::int64_t CellBytes(const std::string& before, const std::string& after);

  // Puts the table's shape (fixed counts included) and cells back as before
  // the step, or as after it, and gives the frame whose parameters and chart
  // page go with that table.
  const TableFrame& Undo(DataTable& table) const;
  const TableFrame& Redo(DataTable& table) const;

 private:
  struct Cell {
    int col;
    int row;
    std::string before;
    std::string after;
  };
  const TableFrame& Apply(DataTable& table, const TableFrame& frame, std::string Cell::*text) const;

  std::vector<Cell> cells_;
  TableFrame before_;
  TableFrame after_;
};

}  // namespace vega

#endif
