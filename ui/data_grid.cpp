#include "ui/data_grid.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QStyleOption>
#include <QStyledItemDelegate>

#include "core/limits.h"
#include "ui/clipboard_formats.h"
#include "ui/editor_keys.h"
#include "ui/grid_accessible.h"
#include "ui/table_model.h"

// The header-looking corner above the header column, showing cell (0, 0).
// Screen readers read it from the grid's accessible table.
class GridCorner : public QWidget {
 public:
  GridCorner(TableModel* model, QWidget* parent) : QWidget(parent), model_(model) {}

  void showText() { update(); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QStyleOptionHeader option;
    option.initFrom(this);
    option.rect = rect();
    option.text = model_->cornerText();
    option.textAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    option.position = QStyleOptionHeader::OnlyOneSection;
    QPainter painter(this);
    style()->drawControl(QStyle::CE_Header, &option, &painter, this);
  }

 private:
  TableModel* model_;
};

namespace {

class CellDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override {
    auto* editor = qobject_cast<QLineEdit*>(QStyledItemDelegate::createEditor(parent, option, index));
    // A line edit keeps 32,767 characters by default; a cell may hold up to
    // the cell limit, and the first keystroke would store the cut text.
    // Typing and the editor's own paste stop at the limit.
    editor->setMaxLength(static_cast<int>(vega::kMaxCellLength));
    // The table always holds what the user sees: each edit is committed at once.
    connect(editor, &QLineEdit::textEdited, this, [this, editor] {
      emit const_cast<CellDelegate*>(this)->commitData(editor);
    });
    return editor;
  }

  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    // The cell changes under the editor with every keystroke; only a text
    // that differs (a character the code page cannot hold became "?") is
    // put back, keeping the cursor where it was.
    auto* edit = static_cast<QLineEdit*>(editor);
    const QString text = index.data(Qt::EditRole).toString();
    if (edit->text() == text) return;
    const int cursor = edit->cursorPosition();
    edit->setText(text);
    edit->setCursorPosition(cursor);
  }

 protected:
  bool eventFilter(QObject* object, QEvent* event) override {
    if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
      const QKeyCombination pressed = static_cast<QKeyEvent*>(event)->keyCombination();
      // Undo and redo by these keys whatever the platform's key scheme: the
      // window has them too.
      if (pressed == kUndoKey || pressed == kRedoKey) {
        event->accept();
        if (event->type() == QEvent::KeyPress) {
          auto* edit = static_cast<QLineEdit*>(object);
          pressed == kUndoKey ? edit->undo() : edit->redo();
          emit commitData(edit);
        }
        return true;
      }
      if (PassCommandShortcut(event, *static_cast<QWidget*>(object)->window())) return true;
    }
    return QStyledItemDelegate::eventFilter(object, event);
  }
};

}  // namespace

DataGrid::DataGrid(TableModel* model, QWidget* parent)
    : QTableView(parent), model_(model), corner_(new GridCorner(model, this)) {
  InstallGridAccessibility();
  setModel(model_);
  setItemDelegate(new CellDelegate(this));
  setSelectionMode(QAbstractItemView::ContiguousSelection);
  // No editing on a click of the selected cell: Qt waits a double-click
  // interval before opening that editor, and keys typed meanwhile are lost
  // or searched for.
  setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                  QAbstractItemView::AnyKeyPressed);
  setTabKeyNavigation(true);
  setWordWrap(false);
  setTextElideMode(Qt::ElideNone);
  setCornerButtonEnabled(false);

  // A click on a header selects its row or column of cells; columns take
  // the width the user drags them to.
  QHeaderView* columns = horizontalHeader();
  columns->setSectionResizeMode(QHeaderView::Interactive);
  columns->setMinimumSectionSize(1);
  columns->setDefaultSectionSize(kColumnWidth);
  columns->setFixedHeight(kRowHeight);
  columns->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  columns->setSectionsClickable(true);
  columns->setHighlightSections(false);

  QHeaderView* rows = verticalHeader();
  rows->setSectionResizeMode(QHeaderView::Fixed);
  rows->setMinimumSectionSize(1);
  rows->setDefaultSectionSize(kRowHeight);
  rows->setFixedWidth(kColumnWidth);
  rows->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  rows->setSectionsClickable(true);
  rows->setHighlightSections(false);

  // A model reset returns every column to the default width: the widths the
  // user gave are kept here and put back. (A double click on a border fits
  // the column through QTableView's own wiring.)
  connect(columns, &QHeaderView::sectionResized, this, &DataGrid::rememberColumnWidth);
  connect(model_, &QAbstractItemModel::modelReset, this, &DataGrid::restoreLayout);
  connect(model_, &TableModel::cornerChanged, corner_, &GridCorner::showText);
  restoreLayout();
}

void DataGrid::updateGeometries() {
  QTableView::updateGeometries();
  const bool shown = !horizontalHeader()->isHidden() && !verticalHeader()->isHidden();
  corner_->setVisible(shown);
  if (shown) {
    corner_->setGeometry(frameWidth(), frameWidth(), verticalHeader()->width(), horizontalHeader()->height());
    corner_->raise();
  }
}

void DataGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  QTableView::currentChanged(current, previous);
  if (!current.isValid()) return;
  currentCol_ = current.column() + model_->fixedCols();
  currentRow_ = current.row() + model_->fixedRows();
}

void DataGrid::keyPressEvent(QKeyEvent* event) {
  // Qt's view only reports Enter as an activation. While a cell is edited
  // the editor's Enter comes here too, its close already queued by the
  // delegate; the view's own handling leaves it alone then.
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  if (enter && (event->modifiers() & ~Qt::KeypadModifier) == 0 && state() != EditingState) {
    if (currentIndex().isValid()) edit(currentIndex(), EditKeyPressed, event);
    event->accept();
    return;
  }
  QTableView::keyPressEvent(event);
}

void DataGrid::inputMethodEvent(QInputMethodEvent* event) {
  // Text from an input method starts the editing as a typed key does. Qt's
  // view opens the editor and drops the text, or searches for it.
  const bool text = !event->commitString().isEmpty() || !event->preeditString().isEmpty();
  if (!text || state() == EditingState || !currentIndex().isValid()) {
    QTableView::inputMethodEvent(event);
    return;
  }
  if (!edit(currentIndex(), AnyKeyPressed, nullptr)) {
    event->ignore();
    return;
  }
  // The editor holds the cell's text, all of it selected: the text replaces it.
  if (QWidget* editor = indexWidget(currentIndex())) QCoreApplication::sendEvent(editor, event);
}

void DataGrid::keyboardSearch(const QString&) {}

QRect DataGrid::selectedCells() const {
  // One block: the selection mode is contiguous, though the selection model
  // may keep it as several ranges.
  QRect block;
  for (const QItemSelectionRange& range : selectionModel()->selection()) {
    block |= QRect(QPoint(range.left(), range.top()), QPoint(range.right(), range.bottom()));
  }
  if (block.isEmpty() && currentIndex().isValid()) block = QRect(currentIndex().column(), currentIndex().row(), 1, 1);
  return block.translated(model_->fixedCols(), model_->fixedRows());
}

void DataGrid::selectCells(const QRect& cells) {
  const QRect modelCells = cells.translated(-model_->fixedCols(), -model_->fixedRows());
  const QModelIndex first = model_->index(modelCells.top(), modelCells.left());
  const QModelIndex last = model_->index(modelCells.bottom(), modelCells.right());
  if (!first.isValid() || !last.isValid()) return;
  const QModelIndex current = currentIndex();
  if (!current.isValid() || !modelCells.contains(current.column(), current.row())) {
    selectionModel()->setCurrentIndex(first, QItemSelectionModel::NoUpdate);
  }
  selectionModel()->select(QItemSelection(first, last), QItemSelectionModel::ClearAndSelect);
}

bool DataGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
  const bool wasEditing = state() == EditingState;
  if (!wasEditing && isEditing()) endEditing();  // its editor went with a model reset
  const QPoint cell(index.column() + model_->fixedCols(), index.row() + model_->fixedRows());
  // The start is told before the editor is made: a typed key that opens it
  // reaches the cell at once.
  if (!wasEditing && index.isValid() && (editTriggers() & trigger) != 0) {
    editedCell_ = cell;
    emit editStarted(cell);
  }
  const bool started = QTableView::edit(index, trigger, event);
  if (!wasEditing && state() != EditingState && isEditing()) endEditing();
  return started;
}

void DataGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
  endEditing();
  QTableView::closeEditor(editor, hint);
}

void DataGrid::finishEditing() {
  if (state() == EditingState) {
    if (QWidget* editor = indexWidget(currentIndex())) {
      commitData(editor);
      closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
  }
  if (isEditing()) endEditing();
}

void DataGrid::endEditing() {
  if (!isEditing()) return;
  editedCell_ = QPoint(-1, -1);
  emit editFinished();
}

void DataGrid::copySelectedCells() {
  const QRect block = selectedCells();
  if (block.isEmpty()) return;
  QGuiApplication::clipboard()->setMimeData(CellsMimeData(model_->cellTexts(block)));
}

void DataGrid::clearSelectedCells() {
  const QRect block = selectedCells();
  if (block.isEmpty()) return;
  // The change resets the view, and with it the selection.
  model_->clearCells(block);
  selectCells(block);
}

void DataGrid::rememberColumnWidth(int section, int, int newSize) {
  const auto col = static_cast<size_t>(section + model_->fixedCols());
  if (col >= columnWidths_.size()) columnWidths_.resize(col + 1);
  columnWidths_[col] = newSize;
}

void DataGrid::restoreLayout() {
  const int fixedCols = model_->fixedCols();
  const int fixedRows = model_->fixedRows();
  verticalHeader()->setHidden(fixedCols == 0);
  horizontalHeader()->setHidden(fixedRows == 0);

  for (int col = 0; col < model_->columnCount(); ++col) {
    const auto tableCol = static_cast<size_t>(col + fixedCols);
    if (tableCol < columnWidths_.size() && columnWidths_[tableCol] > 0) setColumnWidth(col, columnWidths_[tableCol]);
  }

  // Row 1 keeps its own height until the table shrinks to its header row.
  const int rowCount = model_->rowCount() + fixedRows;
  if (rowCount <= 1) firstRowHeight_ = kRowHeight;
  if (rowCount > 1) setRowHeight(1 - fixedRows, firstRowHeight_);

  // The current cell moves into the new shape if it fell outside.
  if (model_->rowCount() == 0 || model_->columnCount() == 0) return;
  const int row = qBound(0, currentRow_ - fixedRows, model_->rowCount() - 1);
  const int col = qBound(0, currentCol_ - fixedCols, model_->columnCount() - 1);
  selectionModel()->setCurrentIndex(model_->index(row, col), QItemSelectionModel::ClearAndSelect);
}
