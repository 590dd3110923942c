#ifndef UI_DATA_GRID_H
#define UI_DATA_GRID_H

#include <QTableView>
#include <vector>

class TableModel;
class GridCorner;

// The view of the data table: header row and column as header views, the
// corner with its text, 64-pixel columns and 24-pixel rows (the first data
// row 23), Tab from cell to cell, and an editor that stores every keystroke
// in the cell at once. Keys that are shortcuts of the window's commands are
// left to the commands while a cell is being edited.
//
// As in a spreadsheet: blocks are selected with the mouse, Shift+arrows and
// the headers; Ctrl+C copies the block as tab text and as an HTML table,
// Delete empties its cells in one change, Ctrl+V asks for the clipboard's
// text to be pasted. Columns are widened by dragging a header border or
// fitted by a double click on it; the widths last for the run, whatever the
// table does. In the cell editor these keys are the editor's own.
class DataGrid : public QTableView {
  Q_OBJECT

 public:
  DataGrid(TableModel* model, QWidget* parent);

  static constexpr int kColumnWidth = 64;
  static constexpr int kRowHeight = 24;
  static constexpr int kFirstRowHeight = 23;

  // The selected block in table coordinates (x the column, y the row): the
  // selection, or the current cell when nothing is selected; empty when the
  // grid has no cell.
  QRect selectedCells() const;
  // Selects a block given in table coordinates. The current cell stays if it
  // lies in the block, else the block's first cell becomes current.
  void selectCells(const QRect& cells);

 signals:
  // Ctrl+V: `text` is to be pasted with its first cell at `cell` (table
  // coordinates), the first cell of the selected block.
  void pasteRequested(QPoint cell, const QString& text);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void updateGeometries() override;
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

 private:
  void restoreLayout();
  void copySelectedCells();
  void clearSelectedCells();
  void rememberColumnWidth(int section, int oldSize, int newSize);

  TableModel* model_;
  GridCorner* corner_;
  // The current cell in table coordinates, kept across model resets.
  int currentCol_ = 1;
  int currentRow_ = 1;
  int firstRowHeight_ = kFirstRowHeight;
  // The widths the user gave, by table column; 0 where none was given.
  std::vector<int> columnWidths_;

  Q_DISABLE_COPY(DataGrid)
};

#endif
