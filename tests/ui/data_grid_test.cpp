// The grid over the core table: headers by the fixed counts, sizes, the
// editor that stores every keystroke as Windows-1251 bytes, and command
// shortcuts that win over the editor's own keys.
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMainWindow>
#include <QSignalSpy>
#include <QtTest>

#include "core/data_table.h"
#include "ui/data_grid.h"
#include "ui/table_model.h"

class DataGridTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void headersFollowTheFixedCounts_data();
  void headersFollowTheFixedCounts();
  void sizes();
  void typedTextBecomesCodePageBytes_data();
  void typedTextBecomesCodePageBytes();
  void untouchedCellKeepsItsBytes();
  void commandShortcutsWinOverTheEditor_data();
  void commandShortcutsWinOverTheEditor();
  void currentCellMovesIntoTheShape();
  void cornerTextIsItsAccessibleName();

 private:
  // Opens the editor on model cell (row, col) and types `text` into it.
  QLineEdit* type(int row, int col, const QString& text);

  vega::DataTable table_;
  QMainWindow* window_ = nullptr;
  DataGrid* grid_ = nullptr;
};

void DataGridTest::init() {
  table_ = vega::DataTable();
  table_.ApplyShape(3, 2);
  window_ = new QMainWindow;
  grid_ = new DataGrid(new TableModel(table_, window_), window_);
  window_->setCentralWidget(grid_);
  window_->resize(400, 300);
  window_->show();
  QApplication::setActiveWindow(window_);
  QVERIFY(QTest::qWaitForWindowActive(window_));
}

void DataGridTest::cleanup() {
  delete window_;
  window_ = nullptr;
}

QLineEdit* DataGridTest::type(int row, int col, const QString& text) {
  grid_->setFocus();
  grid_->setCurrentIndex(grid_->model()->index(row, col));
  QTest::keyClick(grid_, Qt::Key_F2);
  auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  // One key event per character, Cyrillic ones included.
  for (const QChar ch : text) {
    if (editor != nullptr) QTest::sendKeyEvent(QTest::Click, editor, Qt::Key_unknown, QString(ch), Qt::NoModifier);
  }
  return editor;
}

void DataGridTest::headersFollowTheFixedCounts_data() {
  QTest::addColumn<bool>("oneColumnOnce");
  QTest::addColumn<bool>("oneRowOnce");
  QTest::addColumn<int>("modelCols");
  QTest::addColumn<int>("modelRows");
  QTest::addColumn<QString>("corner");
  QTest::addColumn<QString>("firstCell");  // model cell (0, 0)

  // Table 3 columns x 4 rows: corner "t/Y", titles Y1 Y2, times 1 2 3.
  QTest::newRow("header row and column") << false << false << 2 << 3 << "t/Y" << "";
  // Shrunk to one column once, column 0 stays ordinary cells when it grows.
  QTest::newRow("column 0 editable") << true << false << 3 << 3 << "" << "1";
  QTest::newRow("row 0 editable") << false << true << 2 << 4 << "" << "Y1";
}

void DataGridTest::headersFollowTheFixedCounts() {
  QFETCH(bool, oneColumnOnce);
  QFETCH(bool, oneRowOnce);
  QFETCH(int, modelCols);
  QFETCH(int, modelRows);
  QFETCH(QString, corner);
  QFETCH(QString, firstCell);

  if (oneColumnOnce) table_.SetColCount(1);
  if (oneRowOnce) table_.SetRowCount(1);
  table_.SetColCount(3);
  table_.SetRowCount(4);
  QAbstractItemModel* model = grid_->model();
  QCOMPARE(model->columnCount(), modelCols);
  QCOMPARE(model->rowCount(), modelRows);
  QCOMPARE(static_cast<TableModel*>(model)->cornerText(), corner);
  QCOMPARE(model->index(0, 0).data().toString(), firstCell);
  QVERIFY(model->flags(model->index(0, 0)) & Qt::ItemIsEditable);
  QCOMPARE(grid_->verticalHeader()->isHidden(), oneColumnOnce);
  QCOMPARE(grid_->horizontalHeader()->isHidden(), oneRowOnce);
  if (!oneColumnOnce && !oneRowOnce) {
    QCOMPARE(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Y2"));
    QCOMPARE(model->headerData(2, Qt::Vertical).toString(), QStringLiteral("3"));
  }
}

void DataGridTest::sizes() {
  QCOMPARE(grid_->columnWidth(0), 64);
  QCOMPARE(grid_->verticalHeader()->width(), 64);
  QCOMPARE(grid_->horizontalHeader()->height(), 24);
  QCOMPARE(grid_->rowHeight(0), 23);  // row 1 of the table
  QCOMPARE(grid_->rowHeight(1), 24);
  // Reshaped rows keep the sizes.
  table_.ApplyRowCount(10);
  QCOMPARE(grid_->rowHeight(0), 23);
  QCOMPARE(grid_->rowHeight(9), 24);
}

void DataGridTest::typedTextBecomesCodePageBytes_data() {
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<QString>("shown");

  QTest::newRow("digits") << "12,5" << QByteArray("12,5") << "12,5";
  QTest::newRow("Cyrillic and №") << "Ряд№" << QByteArray("\xD0\xFF\xE4\xB9") << "Ряд№";
  // A character the code page cannot hold: "?" in the cell and in the editor.
  QTest::newRow("outside the code page") << "a\u00F1b" << QByteArray("a?b") << "a?b";
}

void DataGridTest::typedTextBecomesCodePageBytes() {
  QFETCH(QString, typed);
  QFETCH(QByteArray, bytes);
  QFETCH(QString, shown);

  QLineEdit* editor = type(0, 1, typed);
  QVERIFY(editor != nullptr);
  // Stored while the editor is still open.
  QCOMPARE(QByteArray::fromStdString(table_.Cell(2, 1)), bytes);
  QCOMPARE(editor->text(), shown);
  QCOMPARE(editor->cursorPosition(), shown.size());
}

void DataGridTest::untouchedCellKeepsItsBytes() {
  // 0x98 has no character in Windows-1251; it must survive a visit.
  table_.SetCell(1, 1, "\x98x");
  QSignalSpy changes(grid_->model(), &QAbstractItemModel::dataChanged);
  QLineEdit* editor = type(0, 0, QString());
  QVERIFY(editor != nullptr);
  QTest::keyClick(editor, Qt::Key_Return);
  QCOMPARE(QByteArray::fromStdString(table_.Cell(1, 1)), QByteArray("\x98x"));
  QCOMPARE(changes.size(), 0);
}

void DataGridTest::commandShortcutsWinOverTheEditor_data() {
  QTest::addColumn<int>("key");
  // The line edit's undo; on X11 also end of line and delete.
  QTest::newRow("Ctrl+Z") << int(Qt::Key_Z);
  QTest::newRow("Ctrl+E") << int(Qt::Key_E);
  QTest::newRow("Ctrl+D") << int(Qt::Key_D);
}

void DataGridTest::commandShortcutsWinOverTheEditor() {
  QFETCH(int, key);
  auto* command = new QAction(window_);
  command->setShortcut(QKeySequence(Qt::CTRL | Qt::Key(key)));
  window_->addAction(command);
  QSignalSpy triggered(command, &QAction::triggered);

  QLineEdit* editor = type(0, 0, "123");
  QVERIFY(editor != nullptr);
  editor->setCursorPosition(1);
  QTest::keyClick(editor, Qt::Key(key), Qt::ControlModifier);
  QCOMPARE(triggered.size(), 1);
  QCOMPARE(editor->text(), QStringLiteral("123"));
  QCOMPARE(editor->cursorPosition(), 1);
}

void DataGridTest::currentCellMovesIntoTheShape() {
  table_.ApplyRowCount(10);
  grid_->setCurrentIndex(grid_->model()->index(8, 1));
  table_.ApplyRowCount(4);
  QCOMPARE(grid_->currentIndex().row(), 3);
  QCOMPARE(grid_->currentIndex().column(), 1);
  // Growing again leaves it where it was moved to.
  table_.ApplyRowCount(10);
  QCOMPARE(grid_->currentIndex().row(), 3);
}

// The corner is painted, not a header section: without a name of its own a
// screen reader finds nothing there.
void DataGridTest::cornerTextIsItsAccessibleName() {
  QWidget* corner = grid_->childAt(grid_->frameWidth() + 2, grid_->frameWidth() + 2);
  QVERIFY(corner != nullptr);
  const auto name = [corner] { return QAccessible::queryAccessibleInterface(corner)->text(QAccessible::Name); };
  QCOMPARE(name(), QStringLiteral("t/Y"));
  table_.SetCell(0, 0, "\xC2\xF0\xE5\xEC\xFF");  // "Время" in Windows-1251
  QCOMPARE(name(), QStringLiteral("Время"));
  // Without a header row the corner shows nothing and is named nothing.
  table_.SetRowCount(1);
  table_.SetRowCount(4);
  QCOMPARE(name(), QString());
}

QTEST_MAIN(DataGridTest)
#include "data_grid_test.moc"
