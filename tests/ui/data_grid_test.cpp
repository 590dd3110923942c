// The grid over the core table: headers by the fixed counts, sizes, the
// editor that stores every keystroke as Windows-1251 bytes, command
// shortcuts that win over the editor's other keys while its editing keys stay
// its own, how editing starts and ends, the edit session told to the window,
// block selection, copying and emptying blocks, column widths; the corner
// named for screen readers.
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QSignalSpy>
#include <QMimeData>
#include <QtTest>

#include "core/cp1251.h"
#include "core/data_table.h"
#include "core/limits.h"
#include "tests/ui/painting_warnings.h"
#include "ui/data_grid.h"
#include "ui/table_model.h"
#include "ui/text.h"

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
  void everyCodePageByteBecomesItsCharacter();
  void commandShortcutsWinOverTheEditor_data();
  void commandShortcutsWinOverTheEditor();
  void currentCellMovesIntoTheShape();
  void cornerTextIsItsAccessibleName();
  void selectsBlocks_data();
  void selectsBlocks();
  void copyGivesTheBlockAsText_data();
  void copyGivesTheBlockAsText();
  void deleteEmptiesTheBlockInOneChange();
  void editorKeysActOnTheEditorsText_data();
  void editorKeysActOnTheEditorsText();
  void editorUndoAndRedoKeys();
  void editSessionIsTold();
  void typingRightAfterAClickGoesIntoTheCell_data();
  void typingRightAfterAClickGoesIntoTheCell();
  void clickAloneOpensNoEditor_data();
  void clickAloneOpensNoEditor();
  void editingStartsAndEnterEndsIt_data();
  void editingStartsAndEnterEndsIt();
  void typedTextNeverSearches();
  void columnWidthsLastForTheRun();
  void hugeCellFreezesTheGrid_data();
  void hugeCellFreezesTheGrid();
  void editingALongCellCutsIt();
  void typingStopsAtTheCellLimit();

 private:
  // Opens the editor on model cell (row, col) and types `text` into it.
  QLineEdit* type(int row, int col, const QString& text);
  // A window action with `key` as its shortcut.
  QAction* addWindowShortcut(QKeyCombination key);
  // Fills the series cells (1, 1) ... (2, 3) with "r.c" and gives the grid the focus.
  void fill();
  // The middle of model cell (row, col) in the viewport.
  QPoint centre(int row, int col) const;
  // Input as the platform delivers it: to the window, which gives keys to
  // its focus widget (the cell editor once one is open) and clicks to the
  // widget under the pointer. No pause between events.
  void clickCell(int row, int col);
  void doubleClickCell(int row, int col);
  void typeKeys(const QString& keys);
  void pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

  // The grid over a bare table: typed and cleared cells go straight to it.
  class BareCells : public TableModel::Cells {
   public:
    explicit BareCells(vega::DataTable& table) : table_(table) {}
    const vega::DataTable& Table() const override { return table_; }
    void Observe(vega::TableObserver* observer) override { table_.SetObserver(observer); }
    void Type(int col, int row, std::string text) override { table_.SetCell(col, row, std::move(text)); }
    void Clear(int col, int row, int cols, int rows) override {
      const vega::DataTable::Batch batch(table_);
      for (int c = col; c < col + cols; ++c) {
        for (int r = row; r < row + rows; ++r) {
          if (!table_.Cell(c, r).empty()) table_.SetCell(c, r, std::string());
        }
      }
    }

   private:
    vega::DataTable& table_;
  };
  vega::DataTable table_;
  QMainWindow* window_ = nullptr;
  DataGrid* grid_ = nullptr;
};

void DataGridTest::init() {
  FailOnPaintingWarnings();
  table_ = vega::DataTable();
  table_.ApplyShape(3, 2);
  window_ = new QMainWindow;
  grid_ = new DataGrid(new TableModel(std::make_unique<BareCells>(table_), window_), window_);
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

QAction* DataGridTest::addWindowShortcut(QKeyCombination key) {
  auto* action = new QAction(window_);
  action->setShortcut(QKeySequence(key));
  window_->addAction(action);
  return action;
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

// Cell and report texts are widened eight ASCII bytes at a time: every byte
// of the code page, in every place of a block and after the last block.
void DataGridTest::everyCodePageByteBecomesItsCharacter() {
  for (int byte = 0; byte < 256; ++byte) {
    const QChar character(static_cast<char16_t>(vega::Cp1251ToUnicode(static_cast<unsigned char>(byte))));
    for (size_t at = 0; at < 11; ++at) {
      std::string bytes(11, 'a');
      bytes[at] = static_cast<char>(byte);
      QString expected(11, QLatin1Char('a'));
      expected[static_cast<qsizetype>(at)] = character;
      QCOMPARE(FromCp1251(bytes), expected);
    }
  }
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

// The corner is painted, not a header section: Qt's accessible table shows
// it as a nameless first child. Walked as a screen reader walks the grid,
// that child is named with the corner's text; Qt's children follow.
void DataGridTest::cornerTextIsItsAccessibleName() {
  QAccessibleInterface* table = QAccessible::queryAccessibleInterface(grid_);
  QVERIFY(table != nullptr);
  QCOMPARE(table->role(), QAccessible::Table);
  QVERIFY(table->tableInterface() != nullptr);
  QCOMPARE(table->childCount(), 3 * 4);
  const auto corner = [table] { return table->child(0); };
  const auto name = [corner] { return corner()->text(QAccessible::Name); };
  QCOMPARE(name(), QStringLiteral("t/Y"));
  QCOMPARE(corner()->parent(), table);
  QCOMPARE(table->indexOfChild(corner()), 0);
  const QPoint painted = grid_->mapToGlobal(QPoint(grid_->frameWidth() + 2, grid_->frameWidth() + 2));
  QVERIFY(corner()->rect().contains(painted));
  QAccessibleInterface* firstTitle = table->child(1);
  QCOMPARE(firstTitle->role(), QAccessible::ColumnHeader);
  QCOMPARE(firstTitle->text(QAccessible::Name), QStringLiteral("Y1"));
  QCOMPARE(table->indexOfChild(firstTitle), 1);
  QAccessibleInterface* cell = table->tableInterface()->cellAt(0, 0);
  QVERIFY(cell != nullptr);
  QCOMPARE(cell->parent(), table);
  QCOMPARE(table->indexOfChild(cell), 4);

  table_.SetCell(0, 0, "\xC2\xF0\xE5\xEC\xFF");  // "Время" in Windows-1251
  QCOMPARE(name(), QStringLiteral("Время"));
  // Without a header row the corner shows nothing and is named nothing.
  table_.SetRowCount(1);
  table_.SetRowCount(4);
  QCOMPARE(name(), QString());
}

void DataGridTest::fill() {
  for (int c = 1; c <= 2; ++c) {
    for (int r = 1; r <= 3; ++r) table_.SetCell(c, r, std::to_string(r) + "." + std::to_string(c));
  }
  grid_->setFocus();
}

QPoint DataGridTest::centre(int row, int col) const {
  return grid_->visualRect(grid_->model()->index(row, col)).center();
}

void DataGridTest::clickCell(int row, int col) {
  QTest::mouseClick(window_->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                    grid_->viewport()->mapTo(window_, centre(row, col)));
}

void DataGridTest::doubleClickCell(int row, int col) {
  QTest::mouseDClick(window_->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                     grid_->viewport()->mapTo(window_, centre(row, col)));
}

void DataGridTest::typeKeys(const QString& keys) {
  for (const QChar ch : keys) QTest::keyClick(window_->windowHandle(), ch.toLatin1());
}

void DataGridTest::pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers) {
  QTest::keyClick(window_->windowHandle(), key, modifiers);
}

enum class Gesture { Drag, ShiftArrows, ColumnHeader, RowHeader, ShiftClickColumnHeaders, ClickThenShiftClick };

void DataGridTest::selectsBlocks_data() {
  QTest::addColumn<Gesture>("gesture");
  QTest::addColumn<QRect>("cells");  // table coordinates: x column, y row

  // The 2 x 3 data area of a table with header row and column.
  QTest::newRow("mouse drag") << Gesture::Drag << QRect(QPoint(1, 1), QPoint(2, 2));
  QTest::newRow("Shift+arrows") << Gesture::ShiftArrows << QRect(QPoint(1, 2), QPoint(2, 3));
  QTest::newRow("column header") << Gesture::ColumnHeader << QRect(QPoint(2, 1), QPoint(2, 3));
  QTest::newRow("row header") << Gesture::RowHeader << QRect(QPoint(1, 2), QPoint(2, 2));
  QTest::newRow("column headers, Shift") << Gesture::ShiftClickColumnHeaders << QRect(QPoint(1, 1), QPoint(2, 3));
  QTest::newRow("cell, Shift+click") << Gesture::ClickThenShiftClick << QRect(QPoint(1, 1), QPoint(2, 3));
}

void DataGridTest::selectsBlocks() {
  QFETCH(Gesture, gesture);
  QFETCH(QRect, cells);

  grid_->setFocus();
  QWidget* view = grid_->viewport();
  QHeaderView* columns = grid_->horizontalHeader();
  QHeaderView* rows = grid_->verticalHeader();
  const auto headerCentre = [](QHeaderView* header, int section) {
    const int middle = header->sectionViewportPosition(section) + header->sectionSize(section) / 2;
    return header->orientation() == Qt::Horizontal ? QPoint(middle, header->height() / 2)
                                                   : QPoint(header->width() / 2, middle);
  };
  switch (gesture) {
    case Gesture::Drag:
      QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, centre(0, 0));
      QTest::mouseMove(view, centre(1, 1));
      QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, centre(1, 1));
      break;
    case Gesture::ShiftArrows:
      grid_->setCurrentIndex(grid_->model()->index(1, 0));
      QTest::keyClick(grid_, Qt::Key_Right, Qt::ShiftModifier);
      QTest::keyClick(grid_, Qt::Key_Down, Qt::ShiftModifier);
      break;
    case Gesture::ColumnHeader:
      QTest::mouseClick(columns->viewport(), Qt::LeftButton, Qt::NoModifier, headerCentre(columns, 1));
      break;
    case Gesture::RowHeader:
      QTest::mouseClick(rows->viewport(), Qt::LeftButton, Qt::NoModifier, headerCentre(rows, 1));
      break;
    case Gesture::ShiftClickColumnHeaders:
      QTest::mouseClick(columns->viewport(), Qt::LeftButton, Qt::NoModifier, headerCentre(columns, 0));
      QTest::mouseClick(columns->viewport(), Qt::LeftButton, Qt::ShiftModifier, headerCentre(columns, 1));
      break;
    case Gesture::ClickThenShiftClick:
      QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, centre(0, 0));
      QTest::mouseClick(view, Qt::LeftButton, Qt::ShiftModifier, centre(2, 1));
      break;
  }
  QCOMPARE(grid_->selectedCells(), cells);
  QCOMPARE(grid_->selectionModel()->selectedIndexes().size(), cells.width() * cells.height());
}

void DataGridTest::copyGivesTheBlockAsText_data() {
  QTest::addColumn<QRect>("cells");
  QTest::addColumn<QString>("cell11");  // put into cell (1, 1) first, when not empty
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("table");   // the HTML table's rows

  QTest::newRow("block") << QRect(QPoint(1, 2), QPoint(2, 3)) << "" << "2.1\t2.2\n3.1\t3.2\n"
                         << "<tr><td>2.1</td><td>2.2</td></tr><tr><td>3.1</td><td>3.2</td></tr>";
  QTest::newRow("one cell") << QRect(1, 1, 1, 1) << "" << "1.1\n" << "<tr><td>1.1</td></tr>";
  QTest::newRow("empty cells") << QRect(QPoint(2, 3), QPoint(2, 3)) << "" << "\n" << "<tr><td></td></tr>";
  // The whole text, escaped, not the grid's shortened display.
  const QString x(1500, QLatin1Char('x'));
  QTest::newRow("markup and a long text") << QRect(1, 1, 1, 1) << "Ряд <b>&\"1\"</b>" + x
                                          << "Ряд <b>&\"1\"</b>" + x + "\n"
                                          << "<tr><td>Ряд &lt;b&gt;&amp;&quot;1&quot;&lt;/b&gt;" + x + "</td></tr>";
}

// Beside the tab text, an HTML table that a spreadsheet pastes as cells.
void DataGridTest::copyGivesTheBlockAsText() {
  QFETCH(QRect, cells);
  QFETCH(QString, cell11);
  QFETCH(QString, text);
  QFETCH(QString, table);

  fill();
  if (text == QStringLiteral("\n")) table_.SetCell(2, 3, "");
  if (!cell11.isEmpty()) table_.SetCell(1, 1, ToCp1251(cell11));
  grid_->selectCells(cells);
  grid_->copySelectedCells();
  QCOMPARE(QGuiApplication::clipboard()->text(), text);
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  QVERIFY(data->hasHtml());
  const QString html = QString::fromUtf8(data->data(QStringLiteral("text/html")));
  QVERIFY(html.contains(QStringLiteral("charset=utf-8")));
  const qsizetype from = html.indexOf(QStringLiteral("<table>")) + 7;
  QCOMPARE(html.mid(from, html.indexOf(QStringLiteral("</table>")) - from), table);
}

void DataGridTest::deleteEmptiesTheBlockInOneChange() {
  fill();
  table_.SetCell(2, 1, "\xD0\xFF\xE4 \x98");
  grid_->selectCells(QRect(QPoint(1, 1), QPoint(2, 2)));
  grid_->copySelectedCells();
  QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("1.1\tРяд \u0098\n2.1\t2.2\n"));

  QSignalSpy resets(grid_->model(), &QAbstractItemModel::modelReset);
  QSignalSpy cellChanges(grid_->model(), &QAbstractItemModel::dataChanged);
  grid_->clearSelectedCells();
  QCOMPARE(resets.size(), 1);
  QCOMPARE(cellChanges.size(), 0);
  for (int c = 0; c <= 2; ++c) {
    for (int r = 0; r <= 3; ++r) {
      const bool cleared = c >= 1 && r >= 1 && r <= 2;
      const std::string before = c == 0 ? (r == 0 ? "t/Y" : std::to_string(r))
                                 : r == 0 ? "Y" + std::to_string(c)
                                          : std::to_string(r) + "." + std::to_string(c);
      QCOMPARE(table_.Cell(c, r), cleared ? std::string() : before);
    }
  }
  // The block stays selected.
  QCOMPARE(grid_->selectedCells(), QRect(QPoint(1, 1), QPoint(2, 2)));
  // Nothing left to empty: no change at all.
  grid_->clearSelectedCells();
  QCOMPARE(resets.size(), 1);
}

void DataGridTest::editorKeysActOnTheEditorsText_data() {
  QTest::addColumn<QKeyCombination>("key");
  QTest::addColumn<int>("cursor");      // -1: the whole text selected
  QTest::addColumn<QString>("clipboard");
  QTest::addColumn<QString>("text");    // the editor's and the cell's
  QTest::addColumn<QString>("clipboardAfter");

  QTest::newRow("Ctrl+C") << QKeyCombination(Qt::CTRL, Qt::Key_C) << -1 << "x" << "123" << "123";
  QTest::newRow("Ctrl+X") << QKeyCombination(Qt::CTRL, Qt::Key_X) << -1 << "x" << "" << "123";
  QTest::newRow("Ctrl+A") << QKeyCombination(Qt::CTRL, Qt::Key_A) << 1 << "x" << "123" << "x";
  QTest::newRow("Ctrl+V") << QKeyCombination(Qt::CTRL, Qt::Key_V) << 1 << "45" << "14523" << "45";
  QTest::newRow("Delete") << QKeyCombination(Qt::Key_Delete) << 1 << "x" << "13" << "x";
  QTest::newRow("Delete at the end") << QKeyCombination(Qt::Key_Delete) << 3 << "x" << "123" << "x";
  QTest::newRow("Backspace") << QKeyCombination(Qt::Key_Backspace) << 1 << "x" << "23" << "x";
  QTest::newRow("Backspace at the start") << QKeyCombination(Qt::Key_Backspace) << 0 << "x" << "123" << "x";
  // A copied cell ends with a line break; a cell never holds one.
  QTest::newRow("Ctrl+V of a copied cell") << QKeyCombination(Qt::CTRL, Qt::Key_V) << 3 << "4,5\n" << "1234,5"
                                           << "4,5\n";
  QTest::newRow("Ctrl+V of copied rows") << QKeyCombination(Qt::CTRL, Qt::Key_V) << 0 << "7\r\n8\r\n" << "7 8 123"
                                         << "7\r\n8\r\n";
}

void DataGridTest::editorKeysActOnTheEditorsText() {
  QFETCH(QKeyCombination, key);
  QFETCH(int, cursor);
  QFETCH(QString, clipboard);
  QFETCH(QString, text);
  QFETCH(QString, clipboardAfter);

  fill();
  // The window has each of these keys as a shortcut of its own.
  QSignalSpy triggered(addWindowShortcut(key), &QAction::triggered);
  QSignalSpy resets(grid_->model(), &QAbstractItemModel::modelReset);
  grid_->selectCells(QRect(QPoint(1, 1), QPoint(2, 3)));
  QGuiApplication::clipboard()->setText(clipboard);
  QLineEdit* editor = type(0, 0, QString());
  QVERIFY(editor != nullptr);
  editor->selectAll();
  QTest::keyClicks(editor, QStringLiteral("123"));
  if (cursor < 0) {
    editor->selectAll();
  } else {
    editor->setCursorPosition(cursor);
  }
  QTest::keyClick(editor, key.key(), key.keyboardModifiers());
  QCOMPARE(QApplication::focusWidget(), editor);
  QCOMPARE(editor->text(), text);
  QCOMPARE(FromCp1251(table_.Cell(1, 1)), text);
  QCOMPARE(QGuiApplication::clipboard()->text(), clipboardAfter);
  if (key == QKeyCombination(Qt::CTRL, Qt::Key_A)) QCOMPARE(editor->selectedText(), QStringLiteral("123"));
  // The window's shortcut and the grid did nothing.
  QCOMPARE(triggered.size(), 0);
  QCOMPARE(resets.size(), 0);
  QCOMPARE(table_.Cell(2, 3), "3.2");
}

void DataGridTest::editorUndoAndRedoKeys() {
  fill();
  QSignalSpy undoCommand(addWindowShortcut(QKeyCombination(Qt::ALT, Qt::Key_Backspace)), &QAction::triggered);
  QSignalSpy redoCommand(addWindowShortcut(QKeyCombination(Qt::CTRL, Qt::Key_Y)), &QAction::triggered);
  QLineEdit* editor = type(0, 0, QString());
  QVERIFY(editor != nullptr);
  editor->selectAll();
  QTest::keyClicks(editor, QStringLiteral("45"));
  QCOMPARE(table_.Cell(1, 1), "45");
  // The editor's undo gives its text back, and the cell follows at once.
  QTest::keyClick(editor, Qt::Key_Backspace, Qt::AltModifier);
  QCOMPARE(editor->text(), QStringLiteral("1.1"));
  QCOMPARE(table_.Cell(1, 1), "1.1");
  QTest::keyClick(editor, Qt::Key_Y, Qt::ControlModifier);
  QCOMPARE(editor->text(), QStringLiteral("45"));
  QCOMPARE(table_.Cell(1, 1), "45");
  QCOMPARE(undoCommand.size(), 0);
  QCOMPARE(redoCommand.size(), 0);
  // Without an editor the keys are the window's.
  QTest::keyClick(editor, Qt::Key_Return);
  QTest::keyClick(grid_, Qt::Key_Backspace, Qt::AltModifier);
  QTest::keyClick(grid_, Qt::Key_Y, Qt::ControlModifier);
  QCOMPARE(undoCommand.size(), 1);
  QCOMPARE(redoCommand.size(), 1);
}

void DataGridTest::editSessionIsTold() {
  fill();
  QSignalSpy started(grid_, &DataGrid::editStarted);
  QSignalSpy finished(grid_, &DataGrid::editFinished);
  // A typed key opens the editor: the start is told before the key reaches the cell.
  grid_->setFocus();
  grid_->setCurrentIndex(grid_->model()->index(1, 0));
  std::string atStart;
  const auto connection =
      connect(grid_, &DataGrid::editStarted, this, [this, &atStart] { atStart = table_.Cell(1, 2); });
  QTest::keyClick(grid_, Qt::Key_7);
  disconnect(connection);
  QCOMPARE(atStart, "2.1");
  QCOMPARE(started.size(), 1);
  QCOMPARE(started[0][0].toPoint(), QPoint(1, 2));
  QVERIFY(grid_->isEditing());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_8);
  QCOMPARE(finished.size(), 0);
  // Tab ends it and moves on without editing.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  QCOMPARE(finished.size(), 1);
  QCOMPARE(table_.Cell(1, 2), "78");
  // finishEditing ends an open editor as Enter would; then nothing more.
  QTest::keyClick(grid_, Qt::Key_F2);
  QCOMPARE(started.size(), 2);
  grid_->finishEditing();
  QCOMPARE(finished.size(), 2);
  QVERIFY(!grid_->isEditing());
  QVERIFY(!qobject_cast<QLineEdit*>(QApplication::focusWidget()));
  grid_->finishEditing();
  QCOMPARE(finished.size(), 2);
  // An editor that goes with a model reset ends its editing too.
  QTest::keyClick(grid_, Qt::Key_F2);
  table_.ApplyShape(4, 2);
  grid_->finishEditing();
  QCOMPARE(finished.size(), 3);
}

// Found with real keys: a click on the current cell waited a double-click
// interval to open its editor, and keys typed meanwhile were lost or searched
// for, moving the selection to a cell that starts with the typed digit.
void DataGridTest::typingRightAfterAClickGoesIntoTheCell_data() {
  QTest::addColumn<bool>("filled");
  QTest::addColumn<int>("row");  // the clicked model cell
  QTest::addColumn<int>("col");
  QTest::addColumn<QString>("typed");

  QTest::newRow("the current cell, empty table") << false << 0 << 0 << "2025";
  // Row 3 starts with "5": a search would go there.
  QTest::newRow("the current cell, filled table") << true << 0 << 0 << "57";
  QTest::newRow("another cell, filled table") << true << 1 << 1 << "57";
}

void DataGridTest::typingRightAfterAClickGoesIntoTheCell() {
  QFETCH(bool, filled);
  QFETCH(int, row);
  QFETCH(int, col);
  QFETCH(QString, typed);

  if (filled) {
    fill();
    table_.SetCell(1, 3, "5.5");
  }
  grid_->setFocus();
  clickCell(row, col);
  typeKeys(typed);
  QVERIFY(grid_->isEditing());
  QCOMPARE(FromCp1251(table_.Cell(col + 1, row + 1)), typed);
  QCOMPARE(grid_->currentIndex(), grid_->model()->index(row, col));
  QCOMPARE(grid_->selectedCells(), QRect(col + 1, row + 1, 1, 1));
  if (filled) QCOMPARE(table_.Cell(1, 3), "5.5");
}

void DataGridTest::clickAloneOpensNoEditor_data() {
  QTest::addColumn<int>("row");
  QTest::addColumn<int>("col");
  QTest::newRow("the current cell") << 0 << 0;
  QTest::newRow("another cell") << 2 << 1;
}

void DataGridTest::clickAloneOpensNoEditor() {
  QFETCH(int, row);
  QFETCH(int, col);
  fill();
  QSignalSpy started(grid_, &DataGrid::editStarted);
  clickCell(row, col);
  // Longer than Qt's wait for a second click, after which it would edit.
  QTest::qWait(QApplication::doubleClickInterval() + 100);
  QCOMPARE(started.size(), 0);
  QVERIFY(!grid_->isEditing());
  QCOMPARE(QApplication::focusWidget(), grid_);
  QCOMPARE(grid_->selectedCells(), QRect(col + 1, row + 1, 1, 1));
}

enum class EditStart { F2, DoubleClick, Enter, KeypadEnter, TypedKey, InputMethod };

void DataGridTest::editingStartsAndEnterEndsIt_data() {
  QTest::addColumn<EditStart>("start");
  QTest::addColumn<QString>("text");  // the editor's and the cell's

  // The editor opens on the cell's text, all of it selected.
  QTest::newRow("F2") << EditStart::F2 << "2.2";
  QTest::newRow("double click") << EditStart::DoubleClick << "2.2";
  QTest::newRow("Enter") << EditStart::Enter << "2.2";
  QTest::newRow("Enter of the keypad") << EditStart::KeypadEnter << "2.2";
  // A typed character replaces it and is the first of the cell's text.
  QTest::newRow("typed key") << EditStart::TypedKey << "7";
  QTest::newRow("input method text") << EditStart::InputMethod << "Ж";
}

void DataGridTest::editingStartsAndEnterEndsIt() {
  QFETCH(EditStart, start);
  QFETCH(QString, text);

  fill();
  const QModelIndex cell = grid_->model()->index(1, 1);
  grid_->setCurrentIndex(cell);
  QSignalSpy started(grid_, &DataGrid::editStarted);
  QSignalSpy finished(grid_, &DataGrid::editFinished);
  switch (start) {
    case EditStart::F2:
      pressKey(Qt::Key_F2);
      break;
    case EditStart::DoubleClick:
      doubleClickCell(1, 1);
      break;
    case EditStart::Enter:
      pressKey(Qt::Key_Return);
      break;
    case EditStart::KeypadEnter:
      pressKey(Qt::Key_Enter, Qt::KeypadModifier);
      break;
    case EditStart::TypedKey:
      typeKeys(QStringLiteral("7"));
      break;
    case EditStart::InputMethod: {
      QInputMethodEvent commit;
      commit.setCommitString(text);
      QApplication::sendEvent(grid_, &commit);
      break;
    }
  }
  QCOMPARE(started.size(), 1);
  QCOMPARE(started[0][0].toPoint(), QPoint(2, 2));
  auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  QVERIFY(editor != nullptr);
  QCOMPARE(editor->text(), text);
  QCOMPARE(FromCp1251(table_.Cell(2, 2)), text);

  // Enter ends the editing where it was; another Enter edits the same cell.
  pressKey(Qt::Key_Return);
  QTRY_VERIFY(!grid_->isEditing());
  QCoreApplication::processEvents();
  QVERIFY(!grid_->isEditing());
  QCOMPARE(finished.size(), 1);
  QCOMPARE(QApplication::focusWidget(), grid_);
  QCOMPARE(grid_->currentIndex(), cell);
  QCOMPARE(grid_->selectedCells(), QRect(2, 2, 1, 1));
  QCOMPARE(FromCp1251(table_.Cell(2, 2)), text);
  pressKey(Qt::Key_Return);
  QVERIFY(grid_->isEditing());
  QCOMPARE(started.size(), 2);
  QCOMPARE(started[1][0].toPoint(), QPoint(2, 2));
}

// The view's type-to-search would move the current cell to one whose text
// starts with the typed characters.
void DataGridTest::typedTextNeverSearches() {
  fill();
  table_.SetCell(1, 3, "5.5");
  const QModelIndex first = grid_->model()->index(0, 0);
  grid_->setCurrentIndex(first);
  grid_->keyboardSearch(QStringLiteral("5"));
  QCOMPARE(grid_->currentIndex(), first);
  // An input method's text when no cell is edited starts the editing with it.
  QInputMethodEvent commit;
  commit.setCommitString(QStringLiteral("5"));
  QApplication::sendEvent(grid_, &commit);
  QCOMPARE(grid_->currentIndex(), first);
  QVERIFY(grid_->isEditing());
  QCOMPARE(table_.Cell(1, 1), "5");
  QCOMPARE(table_.Cell(1, 3), "5.5");
}

void DataGridTest::columnWidthsLastForTheRun() {
  QHeaderView* columns = grid_->horizontalHeader();
  QWidget* header = columns->viewport();
  const int y = columns->height() / 2;
  // Dragging the right border of column 1 by 40 pixels.
  const int border = columns->sectionViewportPosition(0) + columns->sectionSize(0) - 1;
  QTest::mousePress(header, Qt::LeftButton, Qt::NoModifier, QPoint(border, y));
  QTest::mouseMove(header, QPoint(border + 40, y));
  QTest::mouseRelease(header, Qt::LeftButton, Qt::NoModifier, QPoint(border + 40, y));
  QCOMPARE(grid_->columnWidth(0), 104);

  // A double click on the right border of column 2 fits it to its texts.
  const QString longText = QStringLiteral("a rather long text in a cell");
  table_.SetCell(2, 2, ToCp1251(longText));
  const int border2 = columns->sectionViewportPosition(1) + columns->sectionSize(1) - 1;
  QTest::mouseDClick(header, Qt::LeftButton, Qt::NoModifier, QPoint(border2, y));
  const int fitted = grid_->columnWidth(1);
  const int textWidth = grid_->fontMetrics().horizontalAdvance(longText);
  QVERIFY2(fitted >= textWidth && fitted <= textWidth + 20, qPrintable(QStringLiteral("%1 for %2").arg(fitted).arg(textWidth)));

  // Changes of the table keep them; new columns come at the usual width.
  table_.ApplyRowCount(10);
  table_.ApplySeriesCount(3);
  table_.ClearTable();
  QCOMPARE(grid_->columnWidth(0), 104);
  QCOMPARE(grid_->columnWidth(1), fitted);
  QCOMPARE(grid_->columnWidth(2), 64);
  // A column shrunk away and grown back has its width again.
  table_.ApplySeriesCount(1);
  table_.ApplySeriesCount(2);
  QCOMPARE(grid_->columnWidth(1), fitted);
}

// Found by the limits benchmark: a file of one cell of 256 MiB took the
// window program 1.8 GB and 16 s, every paint converting and laying out the
// whole text. The grid shows a cell's beginning; editing gets the whole text.
void DataGridTest::hugeCellFreezesTheGrid_data() {
  QTest::addColumn<int>("col");  // table coordinates
  QTest::addColumn<int>("row");
  QTest::newRow("data cell") << 1 << 2;
  QTest::newRow("title") << 2 << 0;
  QTest::newRow("time value") << 0 << 3;
  QTest::newRow("corner") << 0 << 0;
}

void DataGridTest::hugeCellFreezesTheGrid() {
  QFETCH(int, col);
  QFETCH(int, row);
  const std::string huge = "12" + std::string(1 << 20, '\xE4');  // "12ддд…"
  table_.SetCell(col, row, huge);
  const auto* model = static_cast<TableModel*>(grid_->model());
  QString shown;
  if (col == 0 && row == 0) {
    shown = model->cornerText();
  } else if (row == 0) {
    shown = model->headerData(col - 1, Qt::Horizontal, Qt::DisplayRole).toString();
  } else if (col == 0) {
    shown = model->headerData(row - 1, Qt::Vertical, Qt::DisplayRole).toString();
  } else {
    const QModelIndex index = model->index(row - 1, col - 1);
    shown = index.data(Qt::DisplayRole).toString();
    QCOMPARE(index.data(Qt::EditRole).toString(), FromCp1251(huge));
  }
  QCOMPARE(shown, QStringLiteral("12") + QString(TableModel::kShownCharacters - 2, QChar(u'д')) + QChar(u'…'));
  QVERIFY(!grid_->grab().isNull());
}

// A cell longer than a line edit's default limit of 32,767 characters (a
// file can bring one) lost its end at the first keystroke in its editor.
void DataGridTest::editingALongCellCutsIt() {
  const std::string text(40000, 'x');
  table_.SetCell(1, 1, text);
  QLineEdit* editor = type(0, 0, QString());
  QVERIFY(editor != nullptr);
  QTest::keyClick(editor, Qt::Key_End);
  QTest::keyClick(editor, Qt::Key_Y);
  QTest::keyClick(editor, Qt::Key_Return);
  QCOMPARE(table_.Cell(1, 1), text + "y");
}

// No cell grows past the cell limit by typing: the editor takes no more.
void DataGridTest::typingStopsAtTheCellLimit() {
  const std::string text(static_cast<size_t>(vega::kMaxCellLength) - 1, 'x');
  table_.SetCell(1, 1, text);
  QLineEdit* editor = type(0, 0, QString());
  QVERIFY(editor != nullptr);
  QTest::keyClick(editor, Qt::Key_End);
  QTest::keyClicks(editor, QStringLiteral("yz"));
  QTest::keyClick(editor, Qt::Key_Return);
  QCOMPARE(table_.Cell(1, 1), text + "y");
}

QTEST_MAIN(DataGridTest)
#include "data_grid_test.moc"
