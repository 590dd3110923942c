#ifndef CORE_TABLE_STEP_H
#define CORE_TABLE_STEP_H

#include <cstdint>
#include <string>
#include <vector>

#include "core/data_table.h"

namespace vega {

class Document;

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

// The document's table as it stands, taken before a change: every stored
// cell, hidden ones included, and the frame.
struct TableState {
  DataTable table;
  TableFrame frame;
};
TableState CaptureState(const Document& document);

// One undoable change of the table: the cells that differ, each with its text
// before and after, and the frame before and after.
class TableStep {
 public:
  // What changed from `before` to the document as it is now.
  TableStep(const TableState& before, const Document& after);
  // The editing of one cell, which held `before`; nothing else changed.
  TableStep(const Document& document, int col, int row, std::string before);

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

 private:
  // The document undoes and redoes a step: it puts itself back as before,
  // or as after, the parameters set without their change actions.
  friend class Document;
  void Undo(Document& document) const;
  void Redo(Document& document) const;

  struct Cell {
    int col;
    int row;
    std::string before;
    std::string after;
  };
  void Apply(Document& document, const TableFrame& frame, std::string Cell::*text) const;

  std::vector<Cell> cells_;
  TableFrame before_;
  TableFrame after_;
};

}  // namespace vega

#endif
