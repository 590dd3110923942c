// Undo and redo of every kind of table change through the real handlers, the
// edit menu and its keys, Save and Save as, the question before a changed
// table is discarded and the clean state behind it, and the history's memory.
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QUndoStack>
#include <QtTest>
#include <memory>

#include "core/limits.h"
#include "core/table_step.h"
#include "core/document.h"
#include "tests/ui/app_fixture.h"
#include "ui/data_grid.h"
#include "ui/main_window.h"
#include "ui/parameters_dialog.h"
#include "ui/report_window.h"
#include "ui/spin_edit.h"
#include "ui/table_history.h"
#include "ui/text.h"

namespace {

// The exact wording of the question before unsaved work is dropped; the comparison is literal, so
// a change of the program's text fails questionAnswers until this follows.
const QString kQuestion = QStringLiteral("Таблица изменена. Сохранить изменения?");

// A file that can't be opened reads as empty, so the startsWith and contains checks on a missing
// file fail instead of stopping the run.
QByteArray ReadFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A 3 x 2 table file: titles A, B; times 1, 2.
const QByteArray kTableBytes = "3\r\n3\r\nt/Y\r\n1\r\n2\r\nA\r\n5\r\n6\r\nB\r\n7\r\n8\r\n";

// A block of `rows` x `cols` numbers as a spreadsheet copies it.
QString Block(int rows, int cols) {
  QString text;
  for (int r = 0; r < rows; ++r) {
    // Cells count up row by row, with a tab between columns and a line feed after the last one:
    // Block(2, 2) gives "0\t1\n2\t3\n". No two cells are alike, so a misplaced one would show.
    for (int c = 0; c < cols; ++c) text += QString::number(r * cols + c) + (c + 1 < cols ? "\t" : "\n");
  }
  return text;
}

// Stands in for the desktop's session manager, which only Qt can make.
struct FakeSessionManager {
  // A test sets this before CommitData to say whether the user may be asked; the other two flags
  // record what CommitData did in return. A fresh object is used for each call, so no flag carries
  // over.
  bool interaction = true;
  bool cancelled = false;
  bool released = false;
  bool allowsInteraction() const { return interaction; }
  void cancel() { cancelled = true; }
  void release() { released = true; }
};

// One value for each row of everyStepUndoesAndRedoes, whose switch turns it into input to the
// window.
enum class Step { kTypeCell, kPaste, kPasteGrows, kDelete, kKeypadDelete, kCut, kClear, kOpen, kDrop, kParameters, kPasteTable };

}  // namespace

// Lets a Step travel through a test data column. The macro specialises one of Qt's own templates,
// so it has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Step)

class HistoryTest : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test calls this after each test function and, where there is data, after each row, so every
  // row begins with a new application.
  void cleanup();

  // A slot ending in _data is no test itself: it fills the table of rows for the function of the
  // same name, which then runs once per row.
  void everyStepUndoesAndRedoes_data();
  void everyStepUndoesAndRedoes();
  void noChangeIsNoStep();
  void editMenu();
  void editCommandsEnableWhenTheyCanAct();
  void editorKeepsItsKeys();
  void saveWritesTheCurrentFile();
  void cleanState();
  void questionAnswers_data();
  void questionAnswers();
  void logOutAsks();
  void historyKeepsToItsMemory();
  void openTooLargeForTheHistoryAsksFirst_data();
  void openTooLargeForTheHistoryAsksFirst();
  void stepsTooLargeForTheHistoryAskFirst_data();
  void stepsTooLargeForTheHistoryAskFirst();

 private:
  // The start-up table: 5 x 2 with values 10 ... 14 and 20 ... 24, lead
  // period 3, a hidden cell beyond the shape, chart page 1.
  void start();
  // Valid only once app_ is set, by start() or by the test itself; the same goes for stack().
  vega::Document& document() { return app_->document(); }
  QUndoStack* stack() { return Form1->History()->stack(); }
  // The main window active again, as after a modal dialog or the report.
  void activate();
  void dropFile(const QString& path);
  // A table file of cells as long as a cell may be, together more than the
  // history holds; its full name.
  QString writeBigFile();

  std::unique_ptr<AppFixture> app_;
  QTemporaryDir dir_;  // emptied for each test
};

void HistoryTest::cleanup() {
  // The windows go first, before the files they worked with and the clipboard that their commands
  // watch.
  app_.reset();
  // Files from one row must not reach the next. In questionAnswers one row writes saved.tdt and
  // the row after it checks that no such file exists.
  for (const QString& name : QDir(dir_.path()).entryList(QDir::Files)) QFile::remove(dir_.filePath(name));
  QGuiApplication::clipboard()->clear();
}

// Brings the application to a known, clean table. Callers rely on the exact values, such as "10"
// in cell (1, 1), and on the empty history, since they count steps from zero.
void HistoryTest::start() {
  app_ = std::make_unique<AppFixture>();
  // The callback fills in the parameters dialog that opens at start-up. Only two of its fields are
  // set; the 5 rows come from what the dialog already holds.
  app_->Start([] {
    Form3->CSpinEdit2->setValue(2);
    Form3->CSpinEdit3->setValue(3);
    PressOk();
  });
  // Key clicks reach the menu's shortcuts only while the window is active.
  QVERIFY(QTest::qWaitForWindowActive(Form1));
  // The column comes before the row in Type and Cell, and index 0 is left to titles and times. Row
  // 1 gets 9 + 1 = 10 and 19 + 1 = 20, row 5 gets 14 and 24.
  for (int r = 1; r <= 5; ++r) {
    document().Type(1, r, std::to_string(9 + r));
    document().Type(2, r, std::to_string(19 + r));
  }
  // Column 4, row 8 lies outside the 2 columns and 5 rows in use, so the table carries a value
  // that the grid doesn't show.
  document().Type(4, 8, "hidden");
  document().SetChartPage(1);
  // The run starts with this table, as with a file named on the command line.
  document().Start();
  // The typing above went through the document like any other change; these two checks confirm
  // that Start() left neither a changed mark nor a step to undo.
  QVERIFY(!app_->document().IsChanged());
  QVERIFY(!stack()->canUndo());
}

void HistoryTest::activate() {
  // Asking for activation isn't enough, as the window system may grant it later; the wait runs the
  // event loop until it has.
  QApplication::setActiveWindow(Form1);
  QVERIFY(QTest::qWaitFor([] { return QApplication::activeWindow() == Form1; }));
}

// Plays a drag from the desktop in three parts: the enter, the drop, and the delivery of the call
// the window posted to itself. Without the last part the file would still be unopened when this
// returns.
void HistoryTest::dropFile(const QString& path) {
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(path)});
  QWidget* viewport = Form1->StringGrid1->viewport();
  // The events go to the top-level window, so the middle of the grid is given in Form1's
  // coordinates; Qt then finds the widget under that point itself.
  const QPointF at = viewport->mapTo(Form1, viewport->rect().center());
  // The enter has to come before the drop: Qt chooses the receiving widget on the enter and a drop
  // without one has no target. Both events only point at `data`, which therefore lives to the end
  // of the function.
  QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(Form1->windowHandle(), &enter);
  QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(Form1->windowHandle(), &drop);
  // The file is opened once the drop is over.
  QCoreApplication::sendPostedEvents(Form1, QEvent::MetaCall);
}

void HistoryTest::everyStepUndoesAndRedoes_data() {
  // The column name must match the variable name in QFETCH, and the type must be the same.
  QTest::addColumn<Step>("step");
  QTest::newRow("typing into a cell") << Step::kTypeCell;
  QTest::newRow("paste") << Step::kPaste;
  QTest::newRow("paste growing over a hidden cell") << Step::kPasteGrows;
  QTest::newRow("Delete") << Step::kDelete;
  // The Delete key of the keypad arrives with the keypad modifier.
  QTest::newRow("keypad Delete") << Step::kKeypadDelete;
  QTest::newRow("cut") << Step::kCut;
  QTest::newRow("clear") << Step::kClear;
  QTest::newRow("open") << Step::kOpen;
  QTest::newRow("drop") << Step::kDrop;
  QTest::newRow("parameters dialog") << Step::kParameters;
  QTest::newRow("paste table") << Step::kPasteTable;
}

// Takes the state before the step, performs it the way a user would, takes the state after, then
// expects one undo to restore the first and one redo the second.
void HistoryTest::everyStepUndoesAndRedoes() {
  QFETCH(Step, step);
  start();
  // Written for every row, though only open and drop use it.
  const QString file = WriteFile(dir_.path(), "other.tdt", kTableBytes);
  DataGrid* grid = Form1->StringGrid1;
  grid->setFocus();
  const QStringList before = TableState(document());
  switch (step) {
    case Step::kTypeCell:
      TypeIntoCell(1, 2, QStringLiteral("Ряд"));
      break;
    case Step::kPaste:
      QGuiApplication::clipboard()->setText("1\t2\n3\t4\n");
      // A 2 x 2 block placed at column 1, row 4 fills columns 1 and 2 of rows 4 and 5, exactly the
      // last corner, so the table keeps its shape.
      grid->selectCells(QRect(1, 4, 1, 1));
      QTest::keyClick(grid, Qt::Key_V, Qt::ControlModifier);
      break;
    case Step::kPasteGrows:
      // 40 rows of 3 columns from the first cell don't fit in 5 x 2, so the paste has to enlarge
      // the table, and the undo must bring the old shape back too.
      QGuiApplication::clipboard()->setText(Block(40, 3));
      grid->selectCells(QRect(1, 1, 1, 1));
      QTest::keyClick(grid, Qt::Key_V, Qt::ControlModifier);
      break;
    case Step::kDelete:
    case Step::kKeypadDelete:
      // A QRect made of two points includes both, so this is column 1, rows 2 to 4.
      grid->selectCells(QRect(QPoint(1, 2), QPoint(1, 4)));
      QTest::keyClick(grid, Qt::Key_Delete, step == Step::kDelete ? Qt::NoModifier : Qt::KeypadModifier);
      break;
    case Step::kCut:
      grid->selectCells(QRect(QPoint(1, 2), QPoint(1, 3)));
      QTest::keyClick(grid, Qt::Key_X, Qt::ControlModifier);
      // Rows 2 and 3 of column 1 hold 9 + 2 = 11 and 9 + 3 = 12; the cut puts them on the
      // clipboard, one line each.
      QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("11\n12\n"));
      break;
    case Step::kClear:
      QTest::keyClick(grid, Qt::Key_N, Qt::ControlModifier);
      break;
    case Step::kOpen:
      // Queued before the key press, because the file dialog is asked for while the key is being
      // handled.
      app_->seam.answers = {file};
      QTest::keyClick(grid, Qt::Key_O, Qt::ControlModifier);
      break;
    case Step::kDrop:
      dropFile(file);
      break;
    case Step::kParameters:
      // Armed before the key below, whose click doesn't return until the dialog has closed. The Up
      // keys take the columns from 2 to 3 and the lead period from 3 to 4; the two changes
      // together must make one step.
      WhenModal([] {
        QTest::keyClick(Form3->CSpinEdit2, Qt::Key_Up);
        QTest::keyClick(Form3->CSpinEdit3, Qt::Key_Up);
        PressOk();
      });
      QTest::keyClick(grid, Qt::Key_D, Qt::ControlModifier);
      break;
    case Step::kPasteTable:
      // A whole table as text: a row of titles, then a time and two values on each line.
      QGuiApplication::clipboard()->setText("Год\tA\tB\n2001\t1\t2\n2002\t3\t4\n");
      QTest::keyClick(grid, Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
      break;
  }
  // A step that ended in an error message would otherwise look like a plain change, or none.
  QVERIFY(app_->seam.messages.isEmpty());
  // A dialog may have taken the activation, and the undo and redo keys below need the main window
  // to have it.
  activate();
  const QStringList after = TableState(document());
  // Without this the comparison after the undo would also pass for a step that did nothing.
  QVERIFY(after != before);
  // However many cells it touched, the action is one entry, so a single undo takes back all of it.
  QCOMPARE(stack()->count(), 1);
  QVERIFY(Form1->Rundo->isEnabled());
  QVERIFY(!Form1->Rredo->isEnabled());

  // Undo has this key because Ctrl+Z starts the calculation.
  QTest::keyClick(grid, Qt::Key_Backspace, Qt::AltModifier);
  QCOMPARE(TableState(document()), before);
  QVERIFY(!Form1->Rundo->isEnabled());
  QVERIFY(Form1->Rredo->isEnabled());
  QTest::keyClick(grid, Qt::Key_Y, Qt::ControlModifier);
  QCOMPARE(TableState(document()), after);
  // The grid shows the table as it is.
  QCOMPARE(grid->model()->rowCount() + 1, document().Table().RowCount());
  // The table counts its column of times and its row of titles, the grid's model doesn't, hence
  // the one added to each size.
  QCOMPARE(grid->model()->columnCount() + 1, document().Table().ColCount());
}

// Actions that leave the table's contents alone must add nothing to the history nor mark the table
// as changed, even when they pass through the same handlers as real changes.
void HistoryTest::noChangeIsNoStep() {
  start();
  DataGrid* grid = Form1->StringGrid1;
  // The lead period alone, and a showing that changes nothing.
  WhenModal([] {
    QTest::keyClick(Form3->CSpinEdit3, Qt::Key_Up);
    PressOk();
  });
  Form1->Rshow->trigger();
  // Shows that the dialog did take effect, 3 raised to 4, so the empty history checked below isn't
  // due to an ignored dialog.
  QCOMPARE(document().Parameters().LeadPeriod(), 4);
  WhenModal(PressOk);
  Form1->Rshow->trigger();
  // An editing that leaves the cell as it was, a copy, a calculation.
  TypeIntoCell(1, 1, QStringLiteral("10"));
  QTest::keyClick(grid, Qt::Key_C, Qt::ControlModifier);
  // Ctrl+Z runs the calculation here, not an undo; it reads the table and leaves it as it was.
  QTest::keyClick(grid, Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(stack()->count(), 0);
  QVERIFY(!app_->document().IsChanged());
  // The calculation brings up the report window, which takes the activation from the grid.
  activate();
  // Delete of cells already empty.
  grid->selectCells(QRect(2, 1, 1, 3));
  // The first Delete empties column 2, rows 1 to 3, and is a step; the second finds them empty and
  // is none, so the count stays at 1.
  QTest::keyClick(grid, Qt::Key_Delete);
  QTest::keyClick(grid, Qt::Key_Delete);
  QCOMPARE(stack()->count(), 1);

  // A step whose editing is still open when the next step comes is
  // recorded first, as its own step.
  grid->selectCells(QRect(1, 1, 1, 1));
  QTest::keyClick(grid, Qt::Key_F2);
  // The cursor goes to the end so that "5" is added to "10", giving "105". The keys go to the
  // focus widget, which is now the cell's editor and no longer the grid.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
  QTest::keyClicks(QApplication::focusWidget(), "5");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_N, Qt::ControlModifier);
  // The Delete from above, the editing and the clearing by Ctrl+N. Had the open editing been lost
  // or merged into the clearing, there would be 2.
  QCOMPARE(stack()->count(), 3);
  // Takes back the clearing alone, so the typed "105" is there again; the next undo takes back the
  // typing.
  stack()->undo();
  QCOMPARE(document().Table().Cell(1, 1), "105");
  stack()->undo();
  QCOMPARE(document().Table().Cell(1, 1), "10");
}

// Pins the menus item by item: order, text, shortcut and hint. Adding or moving an item means
// changing the list here too.
void HistoryTest::editMenu() {
  start();
  QStringList menus;
  for (QAction* menu : Form1->menuBar()->actions()) menus << menu->text();
  QCOMPARE(menus, (QStringList{"&Файл", "П&равка", "&Сервис", "С&правка"}));

  QStringList items;
  for (QAction* action : Form1->N4->actions()) {
    if (action->isSeparator()) {
      items << "-";
      continue;
    }
    QVERIFY(action->icon().isNull());
    QCOMPARE(action->shortcutContext(), Qt::WindowShortcut);
    // One line for each item, text, shortcut and hint with a space between. The shortcut is
    // written in Qt's portable form, which doesn't depend on the system's language. The hint has a
    // short part and a long one, divided by "|".
    items << QStringLiteral("%1 %2 %3")
                 .arg(action->text(), action->shortcut().toString(), action->property("vegaHint").toString());
  }
  QCOMPARE(items, (QStringList{
                      "Отменить Alt+Backspace Отменить|Отменить последнее изменение таблицы",
                      "Повторить Ctrl+Y Повторить|Повторить отменённое изменение таблицы",
                      "-",
                      "Вырезать Ctrl+X Вырезать|Вырезать выделенные ячейки",
                      "Копировать Ctrl+C Копировать|Копировать выделенные ячейки",
                      "Вставить Ctrl+V Вставить|Вставить из буфера обмена",
                      "Вставить таблицу Ctrl+Shift+V Вставить таблицу|Заменить таблицу содержимым буфера обмена",
                      "Удалить Del Удалить|Очистить выделенные ячейки",
                      "-",
                      "Выделить всё Ctrl+A Выделить всё|Выделить все ячейки данных",
                      "-",
                      "Транспонировать Ctrl+Shift+T Транспонировать|Поменять местами строки и столбцы таблицы",
                  }));
  // The grid's context menu offers the same items.
  QCOMPARE(Form1->StringGrid1->contextMenuPolicy(), Qt::ActionsContextMenu);
  // The lists hold pointers, so equality means the very same actions in the same order, separators
  // included; whatever enables or disables an item in the menu does so in the grid as well.
  QCOMPARE(Form1->StringGrid1->actions(), Form1->N4->actions());
  // Save as follows Save in the file menu; Ctrl+Z stays the calculation.
  const QList<QAction*> file = Form1->N1->actions();
  // Compares places in the menu, so an item put between the two would fail here.
  QCOMPARE(file.indexOf(Form1->RsaveAs), file.indexOf(Form1->rsave) + 1);
  QCOMPARE(Form1->RsaveAs->text(), QStringLiteral("Сохранить как…"));
  QCOMPARE(Form1->RsaveAs->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
  QCOMPARE(Form1->RsaveAs->property("vegaHint").toString(),
           QStringLiteral("Сохранить как|Сохранить таблицу в другом файле"));
  QCOMPARE(Form1->Rasch->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Z));
}

// Follows the enabled state of the commands through an empty clipboard, a filled one, a paste and
// its undo. The state is read straight after each change, so it has to be current without a turn
// of the event loop.
void HistoryTest::editCommandsEnableWhenTheyCanAct() {
  start();
  DataGrid* grid = Form1->StringGrid1;
  QGuiApplication::clipboard()->clear();
  QVERIFY(!Form1->Rundo->isEnabled());
  QVERIFY(!Form1->Rredo->isEnabled());
  QVERIFY(!Form1->Rpaste->isEnabled());
  QVERIFY(!Form1->RpasteTable->isEnabled());
  // The grid always has a cell to act on.
  for (QAction* action : {Form1->Rcut, Form1->Rcopy, Form1->Rdelete, Form1->RselectAll}) QVERIFY(action->isEnabled());
  // Any text will do to enable both pastes; the clipboard doesn't have to hold a whole table.
  QGuiApplication::clipboard()->setText("1");
  QVERIFY(Form1->Rpaste->isEnabled());
  QVERIFY(Form1->RpasteTable->isEnabled());
  Form1->Rpaste->trigger();
  QVERIFY(Form1->Rundo->isEnabled());
  QVERIFY(!Form1->Rredo->isEnabled());
  Form1->Rundo->trigger();
  QVERIFY(!Form1->Rundo->isEnabled());
  QVERIFY(Form1->Rredo->isEnabled());
  // Select all takes every data cell.
  Form1->RselectAll->trigger();
  // Columns 1 to 2 and rows 1 to 5: the titles and times at index 0 stay out of the selection, and
  // so does the hidden cell.
  QCOMPARE(grid->selectedCells(), QRect(QPoint(1, 1), QPoint(2, 5)));
}

// While a cell is being edited, the edit menu's shortcuts must act on the text in the editor and
// not on the table. The test follows one text through each key and finally checks that the table's
// history saw a single step.
void HistoryTest::editorKeepsItsKeys() {
  start();
  DataGrid* grid = Form1->StringGrid1;
  QGuiApplication::clipboard()->setText("78");
  grid->setFocus();
  grid->selectCells(QRect(1, 1, 1, 1));
  QTest::keyClick(grid, Qt::Key_F2);
  auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  QVERIFY(editor != nullptr);
  // Also drops any selection made when the editor opened; otherwise the paste would replace "10"
  // instead of giving "1078".
  editor->setCursorPosition(2);
  // Paste, select all, cut, undo and redo, Delete: the editor's text only.
  QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
  QCOMPARE(editor->text(), QStringLiteral("1078"));
  QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(editor, Qt::Key_X, Qt::ControlModifier);
  QCOMPARE(editor->text(), QString());
  QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("1078"));
  // The editor's own undo brings the cut text back; the redo that follows cuts it again.
  QTest::keyClick(editor, Qt::Key_Backspace, Qt::AltModifier);
  QCOMPARE(editor->text(), QStringLiteral("1078"));
  QTest::keyClick(editor, Qt::Key_Y, Qt::ControlModifier);
  QCOMPARE(editor->text(), QString());
  // Restores "1078" once more, so that Delete at position 0 has the "1" to remove.
  QTest::keyClick(editor, Qt::Key_Backspace, Qt::AltModifier);
  editor->setCursorPosition(0);
  QTest::keyClick(editor, Qt::Key_Delete);
  QCOMPARE(editor->text(), QStringLiteral("078"));
  QCOMPARE(QApplication::focusWidget(), editor);
  // The document already has the unfinished text while the editor is open, yet no step is recorded
  // until the editing ends.
  QCOMPARE(document().Table().Cell(1, 1), "078");
  // The cell below is untouched, so neither the paste nor Delete went to the grid.
  QCOMPARE(document().Table().Cell(1, 2), "11");
  QCOMPARE(stack()->count(), 0);
  // The editing is one step.
  QTest::keyClick(editor, Qt::Key_Return);
  // Polls, since the step may be recorded only after the key press has been handled.
  QTRY_COMPARE(stack()->count(), 1);
  Form1->Rundo->trigger();
  // The undo goes straight to the text from before the editing, not to "1078" or another stage on
  // the way.
  QCOMPARE(document().Table().Cell(1, 1), "10");

  // The report window keeps its own Ctrl+A and Ctrl+C.
  Form1->Rasch->trigger();
  // The report window has to be active before its keys mean anything.
  QVERIFY(QTest::qWaitFor([] { return QApplication::activeWindow() == Form2; }));
  QPlainTextEdit* report = Form2->RichEdit1;
  report->setFocus();
  QTest::keyClick(report, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(report, Qt::Key_C, Qt::ControlModifier);
  // The clipboard last held "1078", so equality with the full report shows that both keys worked
  // on the report.
  QCOMPARE(QGuiApplication::clipboard()->text(), report->toPlainText());
  Form2->close();
}

// Follows which file is the current one through Save, Save as and Open. The number of dialogs
// shown so far tells whether a command asked for a name or wrote at once.
void HistoryTest::saveWritesTheCurrentFile() {
  start();
  const QString csv = dir_.filePath("data.csv");
  const QString other = dir_.filePath("other.tdt");
  // Before any file, Save asks for a name.
  app_->seam.answers = {csv};
  QTest::keyClick(Form1->StringGrid1, Qt::Key_S, Qt::ControlModifier);
  QCOMPARE(app_->seam.dialogs.size(), 1);
  const QByteArray first = ReadFile(csv);
  // The three bytes are the UTF-8 byte order mark, which the CSV file is written with; the second
  // save is checked for it too, as proof that the format was kept.
  QVERIFY(first.startsWith("\xEF\xBB\xBF"));
  // Then it writes that file at once, in its format.
  TypeIntoCell(1, 1, "99");
  QTest::keyClick(Form1->StringGrid1, Qt::Key_S, Qt::ControlModifier);
  QCOMPARE(app_->seam.dialogs.size(), 1);
  const QByteArray second = ReadFile(csv);
  QVERIFY(second.startsWith("\xEF\xBB\xBF"));
  QVERIFY(second.contains("99"));
  QVERIFY(!app_->document().IsChanged());
  // Save as always asks; the file named becomes the current one.
  app_->seam.answers = {other};
  QTest::keyClick(Form1->StringGrid1, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
  QCOMPARE(app_->seam.dialogs.size(), 2);
  // The table file begins with its sizes, each counting the titles or times: 2 + 1 = 3 columns and
  // 5 + 1 = 6 rows.
  QVERIFY(ReadFile(other).startsWith("3\r\n6\r\n"));
  TypeIntoCell(1, 1, "98");
  Form1->rsave->trigger();
  QCOMPARE(app_->seam.dialogs.size(), 2);
  QVERIFY(ReadFile(other).contains("98"));
  // After Save as, plain Save goes to the new file only; the former one keeps its bytes.
  QCOMPARE(ReadFile(csv), second);
  // An opened file becomes the current one.
  const QString opened = WriteFile(dir_.path(), "opened.tdt", kTableBytes);
  app_->seam.answers = {opened};
  Form1->Ropen->trigger();
  TypeIntoCell(1, 1, "42");
  Form1->rsave->trigger();
  // The third dialog is the one for opening; the save after it asked nothing and went to the
  // opened file.
  QCOMPARE(app_->seam.dialogs.size(), 3);
  QVERIFY(ReadFile(opened).contains("42"));
}

// Being changed isn't a flag set by the last edit: it depends on where the history stands relative
// to the clean point, so undo and redo can switch it both ways.
void HistoryTest::cleanState() {
  start();
  const QString saved = dir_.filePath("clean.tdt");
  const QString other = WriteFile(dir_.path(), "other.tdt", kTableBytes);
  // Save, change, undo back: clean, no question.
  app_->seam.answers = {saved};
  // The save sets the clean point here, and the undo two steps on returns to it.
  Form1->rsave->trigger();
  TypeIntoCell(1, 1, "1");
  QVERIFY(!!app_->document().IsChanged());
  Form1->Rundo->trigger();
  QVERIFY(!app_->document().IsChanged());
  // An open over a clean table leaves it clean; undone, it is changed.
  app_->seam.answers = {other};
  Form1->Ropen->trigger();
  QVERIFY(!app_->document().IsChanged());
  // The table from before the open comes back, which no longer is the content of the opened file,
  // so it counts as changed; the redo returns to the file's content.
  Form1->Rundo->trigger();
  QVERIFY(!!app_->document().IsChanged());
  Form1->Rredo->trigger();
  QVERIFY(!app_->document().IsChanged());
  // Typed, then another file opened: the work lives in the history only.
  TypeIntoCell(1, 1, "1");
  app_->seam.answers = {saved};
  Form1->Ropen->trigger();
  // The table on screen equals its file, but the typed "1" was never saved and can be reached only
  // by undo. Closing would lose it, so the table still counts as changed.
  QVERIFY(!!app_->document().IsChanged());
  // No answer was queued for the question, and the window must then stay open.
  QVERIFY(Form1->close() == false);
  QCOMPARE(app_->seam.questions.size(), 1);
  QVERIFY(Form1->isVisible());
}

void HistoryTest::questionAnswers_data() {
  // "answers" go to the question, "files" to the save dialog if it appears; "closed" and "written"
  // are what must come of them.
  QTest::addColumn<QList<QMessageBox::StandardButton>>("answers");
  QTest::addColumn<QStringList>("files");  // the save dialog's answers
  QTest::addColumn<bool>("closed");
  QTest::addColumn<bool>("written");

  using Answers = QList<QMessageBox::StandardButton>;
  QTest::newRow("cancel stays") << Answers{QMessageBox::Cancel} << QStringList() << false << false;
  QTest::newRow("don't save exits") << Answers{QMessageBox::Discard} << QStringList() << true << false;
  // An empty name is how the save dialog reports that it was cancelled.
  QTest::newRow("save with the dialog cancelled stays") << Answers{QMessageBox::Save} << QStringList{""} << false
                                                        << false;
  QTest::newRow("save, then exit") << Answers{QMessageBox::Save} << QStringList{"saved.tdt"} << true << true;
  // The folder doesn't exist, so the write fails: the window must stay, and the user gets one
  // message.
  QTest::newRow("a failed save stays") << Answers{QMessageBox::Save} << QStringList{"no/such/folder/x.tdt"}
                                       << false << false;
}

void HistoryTest::questionAnswers() {
  QFETCH(QList<QMessageBox::StandardButton>, answers);
  QFETCH(QStringList, files);
  QFETCH(bool, closed);
  QFETCH(bool, written);

  start();
  TypeIntoCell(1, 1, "1");
  app_->seam.questionAnswers = answers;
  // An empty name is passed on as it is, because joining it to the folder would turn a cancelled
  // dialog into a name.
  for (const QString& file : files) app_->seam.answers << (file.isEmpty() ? file : dir_.filePath(file));
  // Ctrl+E, the exit command.
  QTest::keyClick(Form1->StringGrid1, Qt::Key_E, Qt::ControlModifier);
  QCOMPARE(app_->seam.questions.size(), 1);
  const auto& question = app_->seam.questions[0];
  QCOMPARE(question.text, kQuestion);
  QCOMPARE(question.caption, QStringLiteral("ВЕГА"));
  // The button that Esc stands for: leaving the question unanswered must not lose the table.
  QCOMPARE(question.escape, QMessageBox::Cancel);
  QCOMPARE(question.choices.size(), 3);
  QCOMPARE(question.choices[0].text, QStringLiteral("Сохранить"));
  QCOMPARE(question.choices[0].button, QMessageBox::Save);
  QCOMPARE(question.choices[1].text, QStringLiteral("Не сохранять"));
  QCOMPARE(question.choices[1].button, QMessageBox::Discard);
  QCOMPARE(question.choices[2].text, QStringLiteral("Отмена"));
  QCOMPARE(question.choices[2].button, QMessageBox::Cancel);
  QCOMPARE(Form1->isVisible(), !closed);
  QCOMPARE(QFile::exists(dir_.filePath("saved.tdt")), written);
  // Only the name with a folder in it, the failing one, brings a message. value(0) gives an empty
  // string when the row has no files, so the line suits every row.
  QCOMPARE(app_->seam.messages.size(), files.value(0).contains('/') ? 1 : 0);
  // The window's close box asks the same way while the table is changed.
  if (!closed) {
    // The table is still changed in the rows that stayed open, so the close event brings the
    // question a second time, and not saving lets it through.
    app_->seam.questionAnswers = {QMessageBox::Discard};
    QCloseEvent close;
    QApplication::sendEvent(Form1, &close);
    QVERIFY(close.isAccepted());
    QCOMPARE(app_->seam.questions.size(), 2);
  }
}

// Covers the end of the desktop session: a clean table raises no question, a changed one asks if
// the session allows it, and only the answer Cancel stops the log-out.
void HistoryTest::logOutAsks() {
  start();
  FakeSessionManager clean;
  Form1->CommitData(clean);
  QVERIFY(!clean.cancelled);
  QVERIFY(app_->seam.questions.isEmpty());

  TypeIntoCell(1, 1, "1");
  FakeSessionManager noInteraction;
  // With interaction refused no question may appear, even though the table is changed.
  noInteraction.interaction = false;
  Form1->CommitData(noInteraction);
  QVERIFY(app_->seam.questions.isEmpty());

  app_->seam.questionAnswers = {QMessageBox::Cancel};
  FakeSessionManager cancelled;
  Form1->CommitData(cancelled);
  QCOMPARE(app_->seam.questions.size(), 1);
  QVERIFY(cancelled.cancelled);
  // The permission to interact is handed back after either answer, as the session waits for it.
  QVERIFY(cancelled.released);

  app_->seam.questionAnswers = {QMessageBox::Discard};
  // The table is still changed after the cancelled log-out, so a second one asks again.
  FakeSessionManager discarded;
  Form1->CommitData(discarded);
  QVERIFY(!discarded.cancelled);
  QVERIFY(discarded.released);
}

// Uses a document and a history alone, with no window. Texts of one large size make it predictable
// which steps are dropped: six of them and 4096 bytes to spare fill the limit.
void HistoryTest::historyKeepsToItsMemory() {
  vega::Document document;
  TableHistory history(document, nullptr);
  const auto cellStep = [&](char fill, std::int64_t bytes) {
    document.Type(1, 1, std::string(static_cast<size_t>(bytes), fill));
  };
  // A step from one text of this size to another keeps twice the size.
  constexpr std::int64_t kText = (TableHistory::kMaxBytes - 4096) / 6;
  // The cell is given a new letter each time, so its content tells which point of the history is
  // reached.
  cellStep('a', kText);
  // The clean point is the state with 'a', after the first step.
  document.Saved("table.tdt");
  cellStep('b', kText);
  cellStep('c', kText);
  QCOMPARE(history.stack()->count(), 3);
  // The oldest step goes; the clean point stays where it was.
  cellStep('d', kText);
  // Steps b, c and d keep two texts each, six in all, and fit; the step to 'a' had to go. The
  // count is the same as before, but the bottom of the history is now 'a'.
  QCOMPARE(history.stack()->count(), 3);
  QVERIFY(history.Bytes() <= TableHistory::kMaxBytes);
  QVERIFY(document.IsChanged());
  history.stack()->undo();
  history.stack()->undo();
  history.stack()->undo();
  // Three undos lead to the bottom, which is the saved state. The clean point therefore had to
  // move down by one when the oldest step went.
  QVERIFY(!document.IsChanged());
  QCOMPARE(document.Table().Cell(1, 1), std::string(static_cast<size_t>(kText), 'a'));
  QVERIFY(!history.stack()->canUndo());
  history.stack()->redo();
  history.stack()->redo();
  history.stack()->redo();
  QCOMPARE(document.Table().Cell(1, 1), std::string(static_cast<size_t>(kText), 'd'));
  // Once the clean point itself goes, no point of the history is clean.
  cellStep('e', kText);
  // The step to 'e' pushes out the one from 'a' to 'b', and with it the saved state; the step to
  // 'f' pushes out the next.
  cellStep('f', kText);
  QCOMPARE(history.stack()->count(), 3);
  QVERIFY(history.Bytes() <= TableHistory::kMaxBytes);
  // Visits every point below the top one. None of them may pass for clean by having the index the
  // saved state once had.
  for (int i = 0; i < history.stack()->count(); ++i) {
    history.stack()->setIndex(i);
    QVERIFY(document.IsChanged());
  }
  // A step that cannot fit empties the history, the table changed.
  history.stack()->setIndex(history.stack()->count());
  // The new text alone takes the whole limit, and the step needs the old text besides, so dropping
  // older steps can't make room.
  cellStep('g', TableHistory::kMaxBytes);
  QCOMPARE(history.stack()->count(), 0);
  QCOMPARE(history.Bytes(), 0);
  QVERIFY(document.IsChanged());
}

// NoButton in the answer column means that no question is expected and none is answered.
void HistoryTest::openTooLargeForTheHistoryAsksFirst_data() {
  QTest::addColumn<bool>("changed");
  QTest::addColumn<QMessageBox::StandardButton>("answer");
  QTest::addColumn<bool>("opened");
  QTest::newRow("clean: no question") << false << QMessageBox::NoButton << true;
  QTest::newRow("changed, cancelled") << true << QMessageBox::Cancel << false;
  QTest::newRow("changed, not saved") << true << QMessageBox::Discard << true;
}

void HistoryTest::openTooLargeForTheHistoryAsksFirst() {
  QFETCH(bool, changed);
  QFETCH(QMessageBox::StandardButton, answer);
  QFETCH(bool, opened);

  const QByteArray big(static_cast<qsizetype>(vega::kMaxCellLength), 'x');
  // Written before start(), so that only the opening itself lies between the state taken below and
  // the checks.
  const QString file = writeBigFile();
  start();
  if (changed) TypeIntoCell(1, 2, "1");
  const QStringList before = TableState(document());
  // 1 in the changed rows, for the typing, and 0 in the clean one; a cancelled opening must leave
  // this number as it is.
  const int steps = stack()->count();
  if (answer != QMessageBox::NoButton) app_->seam.questionAnswers = {answer};
  app_->seam.answers = {file};
  Form1->Ropen->trigger();
  QCOMPARE(app_->seam.questions.size(), changed ? 1 : 0);
  // The first cell is either a cell of the big file, at full length, or still "10", which has 2
  // characters.
  QCOMPARE(document().Table().Cell(1, 1).size(), opened ? big.size() : 2u);
  if (opened) {
    // The opening can't be undone, so the earlier steps go as well; the table equals its file and
    // is clean.
    QCOMPARE(stack()->count(), 0);
    QVERIFY(!app_->document().IsChanged());
  } else {
    QCOMPARE(TableState(document()), before);
    QCOMPARE(stack()->count(), steps);
  }
}

QString HistoryTest::writeBigFile() {
  const QByteArray big(static_cast<qsizetype>(vega::kMaxCellLength), 'x');
  // Rounds down and adds one, so the cells together pass the limit whether or not the division is
  // exact.
  const int rows = static_cast<int>(TableHistory::kMaxBytes / vega::kMaxCellLength) + 1;
  QByteArray numbers;
  QByteArray cells;
  for (int r = 1; r <= rows; ++r) {
    numbers += QByteArray::number(r) + "\r\n";
    cells += big + "\r\n";
  }
  // The same layout as kTableBytes: the two sizes, each one more than the data, the title of the
  // times, the times, then the title and cells of the one column.
  return WriteFile(dir_.path(), "big.tdt",
                   "2\r\n" + QByteArray::number(rows + 1) + "\r\nt/Y\r\n" + numbers + "Y1\r\n" + cells);
}

// A step too large for the history empties it: never unasked. A changed
// table gets the question closing asks; an unchanged one whose history holds
// steps the warning that the step cannot be undone; otherwise nothing is
// asked. Отмена keeps the table and its history as they were.
void HistoryTest::stepsTooLargeForTheHistoryAskFirst_data() {
  QTest::addColumn<QString>("command");
  QTest::addColumn<QString>("before");  // "", "changed" or "steps"
  // As in the opening test, NoButton means that nothing is asked; Yes is the button behind
  // "Продолжить".
  QTest::addColumn<QMessageBox::StandardButton>("answer");
  QTest::addColumn<bool>("done");
  // Five rows for each of the three commands, 15 in all, so that every way to empty the table
  // follows the same rules.
  for (const QString& command : {QStringLiteral("Ctrl+N"), QStringLiteral("Delete"), QStringLiteral("cut")}) {
    QTest::addRow("%s, nothing to lose", qPrintable(command)) << command << "" << QMessageBox::NoButton << true;
    QTest::addRow("%s, changed, cancelled", qPrintable(command)) << command << "changed" << QMessageBox::Cancel << false;
    QTest::addRow("%s, changed, not saved", qPrintable(command)) << command << "changed" << QMessageBox::Discard << true;
    QTest::addRow("%s, steps, cancelled", qPrintable(command)) << command << "steps" << QMessageBox::Cancel << false;
    QTest::addRow("%s, steps, continued", qPrintable(command)) << command << "steps" << QMessageBox::Yes << true;
  }
}

void HistoryTest::stepsTooLargeForTheHistoryAskFirst() {
  QFETCH(QString, command);
  QFETCH(QString, before);
  QFETCH(QMessageBox::StandardButton, answer);
  QFETCH(bool, done);

  const QString file = writeBigFile();
  // Doesn't use start(): the big file replaces the start-up table anyway, and its opening over a
  // clean table leaves the history empty, as the count below confirms.
  app_ = std::make_unique<AppFixture>();
  app_->Start([] { PressOk(); });
  app_->seam.answers = {file};
  Form1->Ropen->trigger();
  QCOMPARE(stack()->count(), 0);
  // Typing one character into one cell is a small step that fits, so the history has something to
  // lose.
  if (!before.isEmpty()) TypeIntoCell(1, 2, "1");
  // After the undo the table is unchanged again, but the undone step stays in the stack for redo.
  // That is the case that calls for the warning.
  if (before == QLatin1String("steps")) Form1->Rundo->trigger();
  QCOMPARE(app_->document().IsChanged(), before == QLatin1String("changed"));
  const QStringList state = TableState(document());
  // The count includes undone steps, so it is 1 for "steps" as well as for "changed".
  const int steps = stack()->count();
  if (answer != QMessageBox::NoButton) app_->seam.questionAnswers = {answer};

  if (command == QLatin1String("Ctrl+N")) {
    Form1->Rnew->trigger();
  } else {
    // Everything is selected so that Delete and cut have to keep all the long cells, more than the
    // history can hold.
    Form1->RselectAll->trigger();
    (command == QLatin1String("cut") ? Form1->Rcut : Form1->Rdelete)->trigger();
  }

  if (before.isEmpty()) {
    QVERIFY(app_->seam.questions.isEmpty());
  } else {
    // One question at most: a changed table whose history also holds a step isn't asked twice.
    QCOMPARE(app_->seam.questions.size(), 1);
    const RecordingSeam::Question& question = app_->seam.questions.constFirst();
    QCOMPARE(question.caption, QStringLiteral("ВЕГА"));
    QCOMPARE(question.escape, QMessageBox::Cancel);
    if (before == QLatin1String("changed")) {
      QCOMPARE(question.text, QStringLiteral("Таблица изменена. Сохранить изменения?"));
    } else {
      QCOMPARE(question.text, QStringLiteral("Эту операцию нельзя будет отменить: таблица слишком велика для журнала "
                                             "отмены. Продолжить?"));
      QCOMPARE(question.icon, QMessageBox::Warning);
      QCOMPARE(question.choices.size(), 2);
      QCOMPARE(question.choices[0].text, QStringLiteral("Продолжить"));
      QCOMPARE(question.choices[1].text, QStringLiteral("Отмена"));
    }
  }
  if (done) {
    QCOMPARE(document().Table().Cell(1, 1), std::string());
    QCOMPARE(stack()->count(), 0);
    // The emptied table differs from the opened file, and with no history left there is no undo
    // back to a clean state.
    QVERIFY(app_->document().IsChanged());
  } else {
    // Cancelling comes before anything is touched: the cells and the steps, including one that can
    // be redone, are as they were.
    QCOMPARE(TableState(document()), state);
    QCOMPARE(stack()->count(), steps);
  }
}

// Supplies main() with the application object the widgets need. The moc file below is included
// because the Q_OBJECT class is defined in this source and not in a header.
QTEST_MAIN(HistoryTest)
#include "history_test.moc"
