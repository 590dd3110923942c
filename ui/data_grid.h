#ifndef UI_DATA_GRID_H
#define UI_DATA_GRID_H

#include <QTableView>

class TableModel;
class GridCorner;

// The view of the data table: header row and column as header views, the
// corner with its text, 64-pixel columns and 24-pixel rows (the first data
// row 23), Tab from cell to cell, and an editor that stores every keystroke
// in the cell at once. Keys that are shortcuts of the window's commands are
// left to the commands while a cell is being edited.
class DataGrid : public QTableView {
  Q_OBJECT

 public:
  DataGrid(TableModel* model, QWidget* parent);

  static constexpr int kColumnWidth = 64;
  static constexpr int kRowHeight = 24;
  static constexpr int kFirstRowHeight = 23;

 protected:
  void updateGeometries() override;
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

 private:
  void restoreLayout();

  TableModel* model_;
  GridCorner* corner_;
  // The current cell in table coordinates, kept across model resets.
  int currentCol_ = 1;
  int currentRow_ = 1;
  int firstRowHeight_ = kFirstRowHeight;

  Q_DISABLE_COPY(DataGrid)
};

#endif
