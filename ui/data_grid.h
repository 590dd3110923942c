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
// As in a spreadsheet: a click selects and never edits; a double click, F2,
// Enter or a typed character edits the current cell, the character being the
// first of its text, and Enter ends the editing there. Typed text never
// searches the grid. Blocks are selected with the mouse, Shift+arrows and
// the headers; the window's edit commands copy the block as tab text and as
// an HTML table, and empty its cells. Columns are widened by dragging a
// header border or fitted by a double click on it; the widths last for the
// run, whatever the table does. In the cell editor the editing keys (cut,
// copy, paste, select all, Delete, Backspace, undo as Alt+Backspace, redo as
// Ctrl+Y) are the editor's own, shortcuts of the window or not.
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
  // The selected block as text on the clipboard; emptying its cells as one
  // change of the table, the block staying selected.
  void copySelectedCells();
  void clearSelectedCells();
  // Ends the editing of a cell, if one is being edited, as Enter would.
  void finishEditing();
  bool isEditing() const { return editedCell_ != QPoint(-1, -1); }
  using QTableView::edit;
  // Does nothing: typed text is a cell's text, never a search of the grid.
  void keyboardSearch(const QString& search) override;

 signals:
  // The editing of a cell (table coordinates) began, before any keystroke
  // reached the cell; and it ended, however the editor closed.
  void editStarted(QPoint cell);
  void editFinished();

 protected:
  bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
  void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
  void updateGeometries() override;
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;

 private:
  void restoreLayout();
  void endEditing();
  void rememberColumnWidth(int section, int oldSize, int newSize);

  TableModel* model_;
  GridCorner* corner_;
  // The current cell in table coordinates, kept across model resets.
  int currentCol_ = 1;
  int currentRow_ = 1;
  int firstRowHeight_ = kFirstRowHeight;
  // The cell being edited, (-1, -1) when none.
  QPoint editedCell_{-1, -1};
  // The widths the user gave, by table column; 0 where none was given.
  std::vector<int> columnWidths_;

  Q_DISABLE_COPY(DataGrid)
};

#endif
