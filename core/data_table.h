#ifndef CORE_DATA_TABLE_H
#define CORE_DATA_TABLE_H

#include <algorithm>
#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/limits.h"

namespace vega {

// Row 0 as the parameters write it: the corner "t/Y" at column 0, then the
// series titles "Y1", "Y2", ...
std::string DefaultTitle(int col);

// Told of every change, so that a view shows the table as it is.
class TableObserver {
 public:
  virtual ~TableObserver() = default;
  virtual void TableCellChanged(int col, int row) = 0;
  // The shape changed, or many cells at once.
  virtual void TableReset() = 0;
};

// The cells a change rewrites, each noted once with its text before the
// change: a step of the undo history keeps what changed, never a copy of
// the table.
struct JournalEntry {
  int col;
  int row;
  std::string before;
};
class CellJournal {
 public:
  void Note(int col, int row, const std::string& before);
  std::vector<JournalEntry> Take();

 private:
  std::unordered_set<std::uint64_t> noted_;
  std::vector<JournalEntry> entries_;
};

// The sheet of observations: Windows-1251 text cells addressed (column, row)
// from 0. Cells are stored independently of the shape, so texts outside the
// shape survive until the shape grows back over them, as long as the stored
// cells, hidden ones included, stay within kMaxTableCells: a write that would
// pass it first drops every hidden cell, so that files opened one after
// another cannot pile up memory.
class DataTable {
 public:
  int ColCount() const { return colCount_; }
  int RowCount() const { return rowCount_; }
  int FixedCols() const { return fixedCols_; }
  int FixedRows() const { return fixedRows_; }

  // The shape rules: a count below 1 becomes 1, and a fixed count that would
  // no longer leave an ordinary cell shrinks for good.
  void SetColCount(int count);
  void SetRowCount(int count);

  const std::string& Cell(int col, int row) const;
  // How many cells the table keeps, hidden ones included.
  std::int64_t StoredCells() const;
  // The stored extent, hidden cells included: every cell at or beyond it
  // reads "". Columns from 0; the rows of a column from 0 (row 0 included).
  int StoredColCount() const;
  int StoredRowCount(int col) const;
  void SetCell(int col, int row, std::string text);

  // The Apply* calls are what a new parameter does to the table: beside the
  // shape (Set*), they write the numbering, the default titles and the
  // corner "t/Y", each only into a cell that is empty, so that the labels
  // and names a user or a file wrote stay.
  // N + 1 rows, empty cells of column 0 numbered by their row.
  void ApplyRowCount(int dataRows);
  // S + 1 columns, empty titles "Y" and their column.
  void ApplySeriesCount(int seriesCount);
  // Both, as one change.
  void ApplyShape(int dataRows, int seriesCount);
  void ClearTable();
  // Takes the shape (by the shape rules) and the cells of `read`, a table a
  // file was read into, as if the file had been read into this one: this
  // table's own cells outside that shape stay stored, hidden, as long as the
  // cell limit allows. The observer stays, and hears one reset.
  void ReplaceWith(DataTable&& read);
  // Puts back a shape taken earlier, fixed counts included, with no cell
  // written (undo and redo).
  void RestoreShape(int colCount, int rowCount, int fixedCols, int fixedRows);

  void SetObserver(TableObserver* observer) { observer_ = observer; }
  // While set, every cell a change rewrites (hidden cells dropped for the
  // cell limit included) is noted in the journal before it changes.
  void SetJournal(CellJournal* journal) { journal_ = journal; }

  // Gathers the notices of many changes into one TableReset.
  class Batch {
   public:
    explicit Batch(DataTable& table);
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

   private:
    DataTable& table_;
  };

 private:
  void FillEmptyCell(int col, int row, std::string text);
  std::string* StoredCell(size_t col, size_t row);
  // Makes the storage hold (col, row); nullptr when the cell lies outside
  // the shape and there is no room for it even without the other hidden cells.
  std::string* MakeRoom(size_t col, size_t row);
  void DropHiddenCells();
  void NotifyCell(int col, int row);
  void NotifyReset();

  // Row 0, the titles, is kept apart from the rows below: a file of one row
  // and millions of columns then takes one string a cell, not a column each.
  std::vector<std::string> titles_;
  std::vector<std::vector<std::string>> columns_;  // rows 1 and below
  std::int64_t storedCells_ = 0;                   // the lengths of both summed
  int colCount_ = kInitialColCount;
  int rowCount_ = kInitialRowCount;
  int fixedCols_ = 1;
  int fixedRows_ = 1;
  TableObserver* observer_ = nullptr;
  CellJournal* journal_ = nullptr;
  int batchDepth_ = 0;
  bool batchChanged_ = false;
};

// The bytes of the texts of the cells within the shape, `perCell` more for
// each: what a file of them takes, near enough for a progress.
std::uint64_t TextBytesInShape(const DataTable& table, std::uint64_t perCell);

// Calls `visit(col, row, was, is)` for every stored cell, hidden ones
// included, whose text differs between the two tables.
template <typename Visit>
void ForEachDifferentCell(const DataTable& before, const DataTable& after, Visit visit) {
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

}  // namespace vega

#endif
