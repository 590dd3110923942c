/*
 * Puts a wrapper between assistive tools and Qt's accessible table of a DataGrid, so that child 0
 * can carry the corner's text. InstallGridAccessibility registers GridFactory with Qt; when the
 * grid's interface is first asked for, the factory lets Qt build its usual table and wraps that in
 * a GridAccessible. The wrapper answers for the corner, the grid object and the table interface
 * itself, and forwards the other queries to the wrapped table. The corner holds no link to the
 * wrapper: it finds its parent through Qt's lookup by grid.
 */
#include "ui/grid_accessible.h"

#include <QAccessible>
#include <QHeaderView>

#include "ui/data_grid.h"
#include "ui/table_model.h"

namespace {

// The corner as its own child of the table: named with cell (0, 0) as the
// corner shows it, placed where the corner is painted.
class CornerAccessible : public QAccessibleInterface {
 public:
  explicit CornerAccessible(DataGrid* grid) : grid_(grid) {}

  bool isValid() const override { return true; }
  // No QObject stands behind the corner, so Qt cannot find this interface by object;
  // GridAccessible registers it by hand.
  QObject* object() const override { return nullptr; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(grid_); }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QString text(QAccessible::Text t) const override {
    // Read from the model at each call, so a changed corner text needs no update here. A text kind
    // other than Name, or a model that is not a TableModel, gives an empty string.
    const auto* model = qobject_cast<const TableModel*>(grid_->model());
    return t == QAccessible::Name && model != nullptr ? model->cornerText() : QString();
  }
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override {
    if (!grid_->isVisible()) return QRect();
    // Screen coordinates, as Qt expects of rect(). With a frame of 1, a row header 60 wide and a
    // column header 24 high, this is a 60 by 24 rectangle at the global position of (1, 1).
    const QPoint topLeft = grid_->mapToGlobal(QPoint(grid_->frameWidth(), grid_->frameWidth()));
    return QRect(topLeft, QSize(grid_->verticalHeader()->width(), grid_->horizontalHeader()->height()));
  }
  QAccessible::Role role() const override { return QAccessible::Pane; }
  QAccessible::State state() const override { return QAccessible::State(); }

 private:
  DataGrid* grid_;
};

// Qt's accessible table of the grid with the corner child replaced; Qt's
// table is owned here and answers everything else.
class GridAccessible : public QAccessibleInterface, public QAccessibleTableInterface {
 public:
  // `qtTable` must not be null and must offer a table interface, since the forwarding methods use
  // both unchecked.
  GridAccessible(DataGrid* grid, QAccessibleInterface* qtTable)
      : grid_(grid), qt_(qtTable), qtTable_(qtTable->tableInterface()), corner_(new CornerAccessible(grid)) {
    QAccessible::registerAccessibleInterface(corner_);
  }
  ~GridAccessible() override {
    // Both interfaces are registered in Qt's cache. Deleting by id drops the cache entry together
    // with the object; a plain delete would leave the entry pointing at freed memory.
    QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(corner_));
    QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(qt_));
  }
  // A copy would delete the same two interfaces a second time.
  GridAccessible(const GridAccessible&) = delete;
  GridAccessible& operator=(const GridAccessible&) = delete;

  // Qt's table puts the corner first.
  QAccessibleInterface* child(int index) const override { return index == 0 ? corner_ : qt_->child(index); }
  // Must stay the inverse of child(): the corner takes the place of Qt's child 0 and adds none, so
  // other indexes and childCount() pass through unshifted.
  int indexOfChild(const QAccessibleInterface* child) const override {
    return child == corner_ ? 0 : qt_->indexOfChild(child);
  }
  void* interface_cast(QAccessible::InterfaceType type) override {
    // The caller reads the bare pointer as a table interface, so it has to be converted to that
    // base here; `this` unconverted would point at the other base.
    if (type == QAccessible::TableInterface) return static_cast<QAccessibleTableInterface*>(this);
    return qt_->interface_cast(type);
  }

  bool isValid() const override { return qt_->isValid(); }
  QObject* object() const override { return grid_; }
  QWindow* window() const override { return qt_->window(); }
  QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(QAccessible::Relation match) const override {
    return qt_->relations(match);
  }
  QAccessibleInterface* focusChild() const override { return qt_->focusChild(); }
  QAccessibleInterface* childAt(int x, int y) const override { return qt_->childAt(x, y); }
  QAccessibleInterface* parent() const override { return qt_->parent(); }
  int childCount() const override { return qt_->childCount(); }
  QString text(QAccessible::Text t) const override { return qt_->text(t); }
  void setText(QAccessible::Text t, const QString& text) override { qt_->setText(t, text); }
  QRect rect() const override { return qt_->rect(); }
  QAccessible::Role role() const override { return qt_->role(); }
  QAccessible::State state() const override { return qt_->state(); }
  QColor foregroundColor() const override { return qt_->foregroundColor(); }
  QColor backgroundColor() const override { return qt_->backgroundColor(); }

  QAccessibleInterface* caption() const override { return qtTable_->caption(); }
  QAccessibleInterface* summary() const override { return qtTable_->summary(); }
  QAccessibleInterface* cellAt(int row, int column) const override { return qtTable_->cellAt(row, column); }
  int selectedCellCount() const override { return qtTable_->selectedCellCount(); }
  QList<QAccessibleInterface*> selectedCells() const override { return qtTable_->selectedCells(); }
  QString columnDescription(int column) const override { return qtTable_->columnDescription(column); }
  QString rowDescription(int row) const override { return qtTable_->rowDescription(row); }
  int selectedColumnCount() const override { return qtTable_->selectedColumnCount(); }
  int selectedRowCount() const override { return qtTable_->selectedRowCount(); }
  int columnCount() const override { return qtTable_->columnCount(); }
  int rowCount() const override { return qtTable_->rowCount(); }
  QList<int> selectedColumns() const override { return qtTable_->selectedColumns(); }
  QList<int> selectedRows() const override { return qtTable_->selectedRows(); }
  bool isColumnSelected(int column) const override { return qtTable_->isColumnSelected(column); }
  bool isRowSelected(int row) const override { return qtTable_->isRowSelected(row); }
  bool selectRow(int row) override { return qtTable_->selectRow(row); }
  bool selectColumn(int column) override { return qtTable_->selectColumn(column); }
  bool unselectRow(int row) override { return qtTable_->unselectRow(row); }
  bool unselectColumn(int column) override { return qtTable_->unselectColumn(column); }
  // The wrapped table answers the cell queries, so it has to hear of model changes too.
  void modelChange(QAccessibleTableModelChangeEvent* event) override { qtTable_->modelChange(event); }

 private:
  DataGrid* grid_;
  QAccessibleInterface* qt_;
  // The table side of qt_, not a second owned object; valid only as long as qt_ is.
  QAccessibleTableInterface* qtTable_;
  CornerAccessible* corner_;
};

// Qt's table for the grid is made first, with this factory stepping aside;
// the grid's entry in Qt's cache then names the interface made here.
QAccessibleInterface* GridFactory(const QString& className, QObject* object) {
  static bool makingQtTable = false;
  // Returning nullptr sends Qt on to other factories and to the base class names. Without the
  // flag, the query below would come back here and recurse without end.
  if (makingQtTable || className != QLatin1String(DataGrid::staticMetaObject.className())) return nullptr;
  makingQtTable = true;
  QAccessibleInterface* qtTable = QAccessible::queryAccessibleInterface(object);
  makingQtTable = false;
  if (qtTable == nullptr) return nullptr;
  return new GridAccessible(static_cast<DataGrid*>(object), qtTable);
}

}  // namespace

void InstallGridAccessibility() {
  // The static's initializer runs at the first call only, so repeated calls install nothing more.
  static const bool installed = [] {
    QAccessible::installFactory(GridFactory);
    return true;
  }();
  (void)installed;
}
