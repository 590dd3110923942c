// The report window as a keyboard user meets it: moving and selecting,
// the context menu, the find bar, saving the report and the forecast, and
// the main window's shortcuts while the report is in front.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QtTest>
#include <memory>
#include <vector>

#include "core/document.h"
#include "tests/ui/app_fixture.h"
#include "ui/hint_router.h"
#include "ui/main_window.h"
#include "ui/parameters_dialog.h"
#include "ui/report_window.h"
#include "ui/spin_edit.h"
#include "ui/text.h"

namespace {

// Reads without QIODevice::Text, so line ends and a byte order mark reach the comparisons
// unchanged. The marker text keeps a file that can't be opened distinct from an empty one.
QByteArray ReadFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Read from Form2 at each call, so no pointer is carried from one test's fixture to the next.
QPlainTextEdit* Report() { return Form2->RichEdit1; }

// Types a text key by key; QTest::keyClicks knows only ASCII.
void Type(QWidget* widget, const QString& text) {
  // The letter travels as the event's text, with no key code of its own. One event goes out for
  // each UTF-16 unit, so a character outside the basic plane would arrive as two halves.
  for (const QChar c : text) QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// Where the cursor of the report stands: at the start, at the end, or
// somewhere between.
enum class Place { kStart, kMiddle, kEnd };

}  // namespace

class ReportWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void cleanup();

  void keyboardMovesAndSelects_data();
  void keyboardMovesAndSelects();
  void newReportStartsAtTheTop();
  void copyAllGivesTheReport();
  void contextMenu();
  void findBar();
  void findTakesLookAlikeLetters_data();
  void findTakesLookAlikeLetters();
  void saveReport_data();
  void saveReport();
  void saveForecast();
  void saveFailureReachesTheErrorDisplay();
  void mainWindowShortcutsInTheFindField();
  void editingKeysInTheFindField_data();
  void editingKeysInTheFindField();
  void columnsStandInLine_data();
  void columnsStandInLine();
  void copyKeepsTheColumns();
  void copyTables_data();
  void copyTables();

 private:
  // Calculates a table of `rows` observations and `series` series, lead
  // period 2; tells whether the report window came up active.
  bool calculate(int rows, int series);

  // Empty between tests. Call calculate() at most once in a test: the assignment there builds the
  // new fixture before the old one is destroyed, so for a moment two would be alive.
  std::unique_ptr<AppFixture> app_;
};

// Qt Test calls this by name after each test and each data row, failed ones included. Clearing the
// clipboard keeps text copied by one test from satisfying the next.
void ReportWindowTest::cleanup() {
  app_.reset();
  QApplication::clipboard()->clear();
}

bool ReportWindowTest::calculate(int rows, int series) {
  app_ = std::make_unique<AppFixture>();
  app_->Start([=] {
    Form3->CSpinEdit1->setValue(rows);
    Form3->CSpinEdit2->setValue(series);
    PressOk();
  });
  for (int c = 1; c <= series; ++c) {
    for (int r = 1; r <= rows; ++r) {
      app_->document().Type(c, r, std::to_string((r * 7 + c * 3) % 11 + r));
    }
  }
  Form1->Rasch->trigger();
  // The window system activates the window before the application learns it.
  return QTest::qWaitFor([] { return QApplication::activeWindow() == Form2; });
}

void ReportWindowTest::keyboardMovesAndSelects_data() {
  QTest::addColumn<QKeyCombination>("first");
  QTest::addColumn<QKeyCombination>("second");
  QTest::addColumn<Place>("place");
  QTest::addColumn<bool>("selects");

  // Stands for "no second key"; the test's loop skips it.
  const QKeyCombination none(Qt::Key_unknown);
  // The parentheses are needed because << binds tighter than |.
  QTest::newRow("Ctrl+End") << (Qt::CTRL | Qt::Key_End) << none << Place::kEnd << false;
  QTest::newRow("Ctrl+End, Ctrl+Home") << (Qt::CTRL | Qt::Key_End) << (Qt::CTRL | Qt::Key_Home) << Place::kStart
                                       << false;
  // A lone key is wrapped in QKeyCombination because Qt Test demands the column's exact type, and
  // a bare Qt::Key is a different one.
  QTest::newRow("Page Down") << QKeyCombination(Qt::Key_PageDown) << none << Place::kMiddle << false;
  QTest::newRow("Down") << QKeyCombination(Qt::Key_Down) << none << Place::kMiddle << false;
  QTest::newRow("Shift+Down") << (Qt::SHIFT | Qt::Key_Down) << none << Place::kMiddle << true;
  QTest::newRow("Ctrl+Shift+End") << (Qt::CTRL | Qt::SHIFT | Qt::Key_End) << none << Place::kEnd << true;
}

// A report of about 340 lines, far longer than the window.
void ReportWindowTest::keyboardMovesAndSelects() {
  QFETCH(QKeyCombination, first);
  QFETCH(QKeyCombination, second);
  QFETCH(Place, place);
  QFETCH(bool, selects);

  QVERIFY(calculate(100, 3));
  QVERIFY(Report()->hasFocus());
  QCOMPARE(Report()->textCursor().position(), 0);
  for (const QKeyCombination key : {first, second}) {
    if (key.key() != Qt::Key_unknown) QTest::keyClick(Report(), key.key(), key.keyboardModifiers());
  }

  const QTextCursor cursor = Report()->textCursor();
  const QScrollBar* scroll = Report()->verticalScrollBar();
  QVERIFY(scroll->maximum() > 0);
  switch (place) {
    case Place::kStart:
      QVERIFY(cursor.atStart());
      QCOMPARE(scroll->value(), 0);
      break;
    case Place::kMiddle:
      QVERIFY(!cursor.atStart());
      QVERIFY(!cursor.atEnd());
      break;
    case Place::kEnd:
      QVERIFY(cursor.atEnd());
      QVERIFY(scroll->value() > scroll->maximum() / 2);
      break;
  }
  // The view follows the cursor (the last line of a view that is no whole
  // number of lines high may stand a pixel or two below it).
  QVERIFY(Report()->viewport()->rect().contains(Report()->cursorRect().center()));
  QCOMPARE(cursor.hasSelection(), selects);
}

// The next calculation's report comes up as the first did, wherever the
// user had gone in the last one and whatever was selected there.
void ReportWindowTest::newReportStartsAtTheTop() {
  QVERIFY(calculate(100, 3));
  QTest::keyClick(Report(), Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
  QVERIFY(Form2->CopyAction->isEnabled());
  QVERIFY(Report()->verticalScrollBar()->value() > 0);
  const QString before = Report()->toPlainText();
  app_->document().Type(1, 1, "50");
  Form1->Rasch->trigger();

  QVERIFY(Report()->toPlainText() != before);
  const QTextCursor cursor = Report()->textCursor();
  QVERIFY(cursor.atStart());
  QVERIFY(!cursor.hasSelection());
  QVERIFY(!Form2->CopyAction->isEnabled());
  QCOMPARE(Report()->verticalScrollBar()->value(), 0);
  QVERIFY(Report()->viewport()->rect().contains(Report()->cursorRect()));
  // A report is no edit to undo.
  QVERIFY(!Report()->document()->isUndoAvailable());
  QVERIFY(!Report()->document()->isUndoRedoEnabled());
}

void ReportWindowTest::copyAllGivesTheReport() {
  QVERIFY(calculate(5, 1));
  QTest::keyClick(Report(), Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(Report(), Qt::Key_C, Qt::ControlModifier);
  QCOMPARE(QApplication::clipboard()->text(), Report()->toPlainText());
  // An empty report and an empty clipboard would also compare equal, so the heading is checked
  // too.
  QVERIFY(QApplication::clipboard()->text().startsWith(QStringLiteral("   Метод экстраполяции трендов\n")));
}

void ReportWindowTest::contextMenu() {
  QVERIFY(calculate(5, 1));
  QStringList items;
  for (const QAction* action : Form2->ReportMenu->actions()) {
    items << (action->isSeparator() ? QStringLiteral("-")
                                    : action->text() + ' ' + action->shortcut().toString(QKeySequence::PortableText));
  }
  QCOMPARE(items, (QStringList{"Копировать Ctrl+C", "Копировать таблицы ", "Выделить всё Ctrl+A", "-", "Найти… Ctrl+F", "-",
                               "Сохранить отчёт… ", "Сохранить прогноз (CSV)… "}));

  // The menu opens where the report is clicked with the right button.
  QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(20, 20), Report()->viewport()->mapToGlobal(QPoint(20, 20)));
  QApplication::sendEvent(Report()->viewport(), &click);
  QTRY_VERIFY(Form2->ReportMenu->isVisible());
  Form2->ReportMenu->close();

  // Copy needs a selection.
  QVERIFY(!Form2->CopyAction->isEnabled());
  Form2->SelectAllAction->trigger();
  QVERIFY(Form2->CopyAction->isEnabled());
  Form2->CopyAction->trigger();
  QCOMPARE(QApplication::clipboard()->text(), Report()->toPlainText());
}

void ReportWindowTest::findBar() {
  QVERIFY(calculate(5, 2));
  QVERIFY(!Form2->FindBar->isVisible());
  QTest::keyClick(Report(), Qt::Key_F, Qt::ControlModifier);
  QVERIFY(Form2->FindBar->isVisible());
  QVERIFY(Form2->FindField->hasFocus());
  QCOMPARE(Form2->FindField->placeholderText(), QStringLiteral("Найти"));

  // Two series: two forecast headers with "Верхняя".
  const QString text = Report()->toPlainText();
  const qsizetype first = text.indexOf(QStringLiteral("Верхняя"));
  const qsizetype second = text.indexOf(QStringLiteral("Верхняя"), first + 1);
  // Covers missing matches too, as indexOf() gives -1: with no match both are -1, with a single
  // one second is -1, and either way the check fails.
  QVERIFY(second > first);
  Type(Form2->FindField, QStringLiteral("верхняя"));
  QTest::keyClick(Form2->FindField, Qt::Key_Return);
  QCOMPARE(Report()->textCursor().selectedText(), QStringLiteral("Верхняя"));
  // Cursor positions can be compared with indexes into toPlainText() because the end of a
  // paragraph counts as one character in both.
  QCOMPARE(Report()->textCursor().selectionStart(), first);
  QTest::keyClick(Form2->FindField, Qt::Key_F3);
  QCOMPARE(Report()->textCursor().selectionStart(), second);
  // From the last match F3 goes on from the top, Shift+F3 from the bottom.
  QTest::keyClick(Form2->FindField, Qt::Key_F3);
  QCOMPARE(Report()->textCursor().selectionStart(), first);
  QTest::keyClick(Form2->FindField, Qt::Key_F3, Qt::ShiftModifier);
  QCOMPARE(Report()->textCursor().selectionStart(), second);
  QVERIFY(!Form2->NotFoundLabel->isVisible());

  // Nothing matches: the field turns light red and the bar says so; the
  // selection stays.
  const QColor normal = Form2->FindField->palette().color(QPalette::Base);
  Type(Form2->FindField, QStringLiteral("ъъъ"));
  QTest::keyClick(Form2->FindField, Qt::Key_Return);
  QVERIFY(Form2->NotFoundLabel->isVisible());
  QCOMPARE(Form2->NotFoundLabel->text(), QStringLiteral("Не найдено"));
  QCOMPARE(Form2->FindField->palette().color(QPalette::Base), QColor(255, 204, 204));
  QCOMPARE(Report()->textCursor().selectionStart(), second);
  // Typing again clears the mark.
  QTest::keyClick(Form2->FindField, Qt::Key_Backspace);
  // The text left in the field still ends in "ъъ", so it is the edit that clears the mark and not
  // a new match.
  QVERIFY(!Form2->NotFoundLabel->isVisible());
  QCOMPARE(Form2->FindField->palette().color(QPalette::Base), normal);

  QTest::keyClick(Form2->FindField, Qt::Key_Escape);
  QVERIFY(!Form2->FindBar->isVisible());
  QVERIFY(Report()->hasFocus());
  QVERIFY(Form2->isVisible());
}

void ReportWindowTest::findTakesLookAlikeLetters_data() {
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("found");  // empty: nothing matches

  // The report's own word begins with a Latin c.
  QTest::newRow("Cyrillic finds Latin") << "случайными" << "cлучайными";
  QTest::newRow("Latin finds Cyrillic") << "Bepxняя" << "Верхняя";
  QTest::newRow("case is ignored across the alphabets") << "CЛУЧАЙНЫМИ" << "cлучайными";
  QTest::newRow("y and у, c and с, p and р") << "уср" << "Ycp";
  QTest::newRow("A a E e H K M O o P T X x") << "AaEeHKMOoPTXx" << "АаЕеНКМОоРТХх";
  // Ignoring case does not widen the look-alike pairs. Capital Latin B finds the Cyrillic letter
  // in the second row, yet small b must find nothing; in the same way small "н" must not find the
  // Latin H of "Hижняя".
  QTest::newRow("other Latin letters stay apart") << "bерхняя" << "";
  QTest::newRow("other Cyrillic letters stay apart") << "ниж" << "";
  // Read as a regular expression, the brackets would group and ^ would be an anchor, so the text
  // would not match itself.
  QTest::newRow("pattern characters are plain") << "(t-tср)^2" << "(t-tcp)^2";
}

// Typed into the find bar and found by Enter.
void ReportWindowTest::findTakesLookAlikeLetters() {
  QFETCH(QString, typed);
  QFETCH(QString, found);

  app_ = std::make_unique<AppFixture>();
  app_->Start(PressOk);
  // A fixed text replaces a calculated report, so that it holds the target of each row that
  // expects a match.
  Form2->SetReport(QStringLiteral("   Ycp= 4\n(t-tcp)^2\nуровни ряда остатков следует считать cлучайными\n"
                                  "Верхняя граница Hижняя АаЕеНКМОоРТХх"));
  Form2->ShowReport();
  Form2->FindAction->trigger();
  Type(Form2->FindField, typed);
  QTest::keyClick(Form2->FindField, Qt::Key_Return);
  // A failed search leaves the selection as it was. The fixture is new for each row and nothing is
  // selected yet, so "no match" shows as an empty string.
  QCOMPARE(Report()->textCursor().selectedText(), found);
  QCOMPARE(Form2->NotFoundLabel->isVisible(), found.isEmpty());
}

void ReportWindowTest::saveReport_data() {
  QTest::addColumn<QString>("filter");
  QTest::addColumn<bool>("windows1251");
  QTest::newRow("UTF-8") << QStringLiteral("Текст UTF-8 (*.txt)") << false;
  QTest::newRow("Windows-1251") << QStringLiteral("Текст Windows-1251 (*.txt)") << true;
}

void ReportWindowTest::saveReport() {
  QFETCH(QString, filter);
  QFETCH(bool, windows1251);

  QTemporaryDir dir;
  QVERIFY(calculate(5, 1));
  const QString path = dir.filePath(QStringLiteral("отчёт.txt"));
  app_->seam.answers << path;
  app_->seam.filterAnswers << filter;
  Form2->SaveReportAction->trigger();

  QCOMPARE(app_->seam.dialogs.size(), 1);
  QCOMPARE(app_->seam.dialogs[0].title, QStringLiteral("Сохранение отчёта"));
  QCOMPARE(app_->seam.dialogs[0].proposed, QStringLiteral("Отчёт.txt"));
  QCOMPARE(Form2->SaveReportDialog()->nameFilters(),
           (QStringList{"Текст UTF-8 (*.txt)", "Текст Windows-1251 (*.txt)"}));
  const QString report = Report()->toPlainText();
  QVERIFY(report.contains(QStringLiteral("Коэффициент t-Стьюдента")));
  const QByteArray expected = windows1251 ? QByteArray::fromStdString(ToCp1251(report)).replace("\n", "\r\n")
                                          : report.toUtf8();
  QCOMPARE(ReadFile(path), expected);
  QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"отчёт.txt"});
}

void ReportWindowTest::saveForecast() {
  QTemporaryDir dir;
  QVERIFY(calculate(5, 1));
  app_->document().Type(1, 1, "2");
  app_->document().Type(1, 2, "4");
  app_->document().Type(1, 3, "5");
  app_->document().Type(1, 4, "4");
  app_->document().Type(1, 5, "5");
  // Quarters in column t: the forecast's labels go on from them.
  const char* const quarters[] = {"2012 Q1", "2012 Q2", "2012 Q3", "2012 Q4", "2013 Q1"};
  for (int row = 1; row <= 5; ++row) app_->document().Type(0, row, quarters[row - 1]);
  Form1->Rasch->trigger();
  const QString path = dir.filePath(QStringLiteral("прогноз.csv"));
  app_->seam.answers << path;
  Form2->SaveForecastAction->trigger();

  QCOMPARE(app_->seam.dialogs.size(), 1);
  QCOMPARE(app_->seam.dialogs[0].title, QStringLiteral("Сохранение прогноза"));
  QCOMPARE(app_->seam.dialogs[0].proposed, QStringLiteral("Прогноз.csv"));
  QCOMPARE(Form2->SaveForecastDialog()->nameFilters(), QStringList{"Файлы CSV (*.csv)"});
  // The worked example under the "C" locale: decimal point, "," between fields.
  QCOMPARE(ReadFile(path), QByteArray("\xEF\xBB\xBF"
                                      "Ряд,t,Метка,Yp(t),Нижняя граница,Верхняя граница\r\n"
                                      "Y1,1,2012 Q1,2.79999971389771,,\r\n"
                                      "Y1,2,2012 Q2,3.39999985694885,,\r\n"
                                      "Y1,3,2012 Q3,4,,\r\n"
                                      "Y1,4,2012 Q4,4.59999990463257,,\r\n"
                                      "Y1,5,2013 Q1,5.19999980926514,,\r\n"
                                      "Y1,6,2013 Q2,5.80000019073486,4.67750310897827,6.92249727249146\r\n"
                                      "Y1,7,2013 Q3,6.40000009536743,5.10385227203369,7.69614791870117\r\n"));
}

void ReportWindowTest::saveFailureReachesTheErrorDisplay() {
  QTemporaryDir dir;
  QVERIFY(calculate(5, 1));
  // A folder stands where the file would go.
  const QString path = dir.filePath(QStringLiteral("folder"));
  QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder")));
  app_->seam.answers << path;
  Form2->SaveForecastAction->trigger();
  // The failure is recorded by the seam instead of opening a message box that would wait for a
  // click.
  QCOMPARE(app_->seam.messages.size(), 1);
  QCOMPARE(app_->seam.messages[0].text, QStringLiteral("Cannot create file ") + QDir::toNativeSeparators(path) + '.');
  QCOMPARE(app_->seam.messages[0].caption, QStringLiteral("ВЕГА"));
  // The failed save must leave the folder in place.
  QVERIFY(QFileInfo(path).isDir());
}

// Ctrl+S saves the table and Ctrl+Z calculates, also while the find field
// has the keyboard, although the field would take Ctrl+Z as undo.
void ReportWindowTest::mainWindowShortcutsInTheFindField() {
  QVERIFY(calculate(5, 1));
  QTest::keyClick(Report(), Qt::Key_F, Qt::ControlModifier);
  QVERIFY(Form2->FindField->hasFocus());
  // Typing gives the field something to undo. If it took Ctrl+Z for itself, the text would change
  // and the comparison below would fail.
  QTest::keyClicks(Form2->FindField, QStringLiteral("Y1"));

  // Created after calculate(), which triggers the same action, so that only the shortcut is
  // counted.
  QSignalSpy calculated(Form1->Rasch, &QAction::triggered);
  QTest::keyClick(Form2->FindField, Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(calculated.size(), 1);
  QCOMPARE(Form2->FindField->text(), QStringLiteral("Y1"));

  QTest::keyClick(Form2->FindField, Qt::Key_S, Qt::ControlModifier);
  // No path is queued here; the test checks just that the main window's save dialog was asked for.
  QCOMPARE(app_->seam.dialogs.size(), 1);
  QCOMPARE(app_->seam.dialogs[0].title, QStringLiteral("Сохранение таблицы данных"));
}

void ReportWindowTest::editingKeysInTheFindField_data() {
  QTest::addColumn<QKeyCombination>("key");
  QTest::addColumn<int>("cursor");  // -1: the whole text selected
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("clipboardAfter");

  QTest::newRow("Ctrl+C") << QKeyCombination(Qt::CTRL, Qt::Key_C) << -1 << "Y1" << "Y1";
  QTest::newRow("Ctrl+X") << QKeyCombination(Qt::CTRL, Qt::Key_X) << -1 << "" << "Y1";
  QTest::newRow("Ctrl+A") << QKeyCombination(Qt::CTRL, Qt::Key_A) << 1 << "Y1" << "x";
  QTest::newRow("Ctrl+V") << QKeyCombination(Qt::CTRL, Qt::Key_V) << 1 << "Yx1" << "x";
  QTest::newRow("Delete") << QKeyCombination(Qt::Key_Delete) << 1 << "Y" << "x";
  QTest::newRow("Backspace") << QKeyCombination(Qt::Key_Backspace) << 1 << "1" << "x";
}

// The field's editing keys act on its text, though the main window has
// commands on these keys and the report window copies and selects all by
// Ctrl+C and Ctrl+A.
void ReportWindowTest::editingKeysInTheFindField() {
  QFETCH(QKeyCombination, key);
  QFETCH(int, cursor);
  QFETCH(QString, text);
  QFETCH(QString, clipboardAfter);

  QVERIFY(calculate(5, 1));
  // A part of the report is selected, so that the report's copy is enabled.
  QTest::keyClick(Report(), Qt::Key_Down, Qt::ShiftModifier);
  const QString reportSelection = Report()->textCursor().selectedText();
  QVERIFY(!reportSelection.isEmpty());
  QTest::keyClick(Report(), Qt::Key_F, Qt::ControlModifier);
  QVERIFY(Form2->FindField->hasFocus());
  QTest::keyClicks(Form2->FindField, QStringLiteral("Y1"));
  if (cursor < 0) {
    Form2->FindField->selectAll();
  } else {
    Form2->FindField->setCursorPosition(cursor);
  }
  QApplication::clipboard()->setText(QStringLiteral("x"));
  QSignalSpy reportCopy(Form2->CopyAction, &QAction::triggered);
  QSignalSpy reportSelectAll(Form2->SelectAllAction, &QAction::triggered);
  std::vector<std::unique_ptr<QSignalSpy>> commands;
  for (QAction* action : Form1->actions()) commands.push_back(std::make_unique<QSignalSpy>(action, &QAction::triggered));

  QTest::keyClick(Form2->FindField, key.key(), key.keyboardModifiers());
  QCOMPARE(Form2->FindField->text(), text);
  QCOMPARE(QApplication::clipboard()->text(), clipboardAfter);
  if (key == QKeyCombination(Qt::CTRL, Qt::Key_A)) QCOMPARE(Form2->FindField->selectedText(), QStringLiteral("Y1"));
  QVERIFY(Form2->FindField->hasFocus());
  QCOMPARE(Report()->textCursor().selectedText(), reportSelection);
  QCOMPARE(reportCopy.size(), 0);
  QCOMPARE(reportSelectAll.size(), 0);
  for (const auto& command : commands) QCOMPARE(command->size(), 0);
}

// In the report's monospaced font, the first character after each tab of a
// residual or forecast row stands at the same x on every row of its table,
// however long the cut numbers before the tabs.
void ReportWindowTest::columnsStandInLine_data() {
  QTest::addColumn<QStringList>("values");
  QTest::addColumn<int>("lead");
  QTest::newRow("worked example") << QStringList{"2", "4", "5", "4", "5"} << 2;
  QStringList magnitudes;
  // Positions of one to three digits, values from 0.001 to 1E15 (whose
  // column takes the short scientific form), squares of one to four digits.
  for (int r = 1; r <= 120; ++r) {
    magnitudes << (r % 10 == 0 ? QStringLiteral("1E15") : r % 3 == 0 ? QStringLiteral("0.001")
                                                                       : QString::number(r * 1234.5));
  }
  QTest::newRow("magnitudes") << magnitudes << 12;
}

void ReportWindowTest::columnsStandInLine() {
  QFETCH(QStringList, values);
  QFETCH(int, lead);
  app_ = std::make_unique<AppFixture>();
  const auto rows = static_cast<int>(values.size());
  app_->Start([=] {
    Form3->CSpinEdit1->setValue(rows);
    Form3->CSpinEdit3->setValue(lead);
    PressOk();
  });
  for (int r = 1; r <= rows; ++r) app_->document().Type(1, r, ToCp1251(values[r - 1]));
  Form1->Rasch->trigger();
  QVERIFY(QTest::qWaitFor([] { return QApplication::activeWindow() == Form2; }));
  QVERIFY(Report()->font().fixedPitch());

  // The x of each character after a tab, row by row of each table.
  const auto columnsOf = [](const QTextBlock& block) {
    QList<int> columns;
    const QString text = block.text();
    for (int i = 1; i < text.size(); ++i) {
      if (text[i - 1] != QLatin1Char('\t') || text[i] == QLatin1Char('\t')) continue;
      QTextCursor cursor(block);
      cursor.setPosition(block.position() + i);
      columns << Report()->cursorRect(cursor).x();
    }
    return columns;
  };
  const QString residualHeader = QStringLiteral("   t\tY(t)\t");
  const QString forecastHeader = QStringLiteral("\tt\tk\t");
  QList<QList<int>> tables;  // the first row's columns of each table met
  int rowsChecked = 0;
  bool inTable = false;
  for (QTextBlock block = Report()->document()->begin(); block.isValid(); block = block.next()) {
    const QString text = block.text();
    if (text.startsWith(residualHeader) || text.startsWith(forecastHeader)) {
      inTable = true;
      tables.append(QList<int>());
      continue;
    }
    if (!inTable) continue;
    if (text.isEmpty()) {
      // The empty line after a header starts the rows of a residual table.
      if (!tables.last().isEmpty()) inTable = false;
      continue;
    }
    const QList<int> columns = columnsOf(block);
    QVERIFY2(!columns.isEmpty(), qPrintable(text));
    if (tables.last().isEmpty()) tables.last() = columns;
    QVERIFY2(columns == tables.last(), qPrintable(text));
    ++rowsChecked;
  }
  QCOMPARE(tables.size(), 2);
  QCOMPARE(tables[0].size(), 2);
  QCOMPARE(tables[1].size(), 3);
  QCOMPARE(rowsChecked, rows + lead);
}

// The copy carries, beside the plain text, preformatted HTML in a monospaced
// font with the tabs kept, which a word processor pastes with its columns.
void ReportWindowTest::copyKeepsTheColumns() {
  QVERIFY(calculate(5, 1));
  QTextCursor cursor = Report()->document()->find(QStringLiteral("   t\tY(t)"));
  QVERIFY(!cursor.isNull());
  cursor.movePosition(QTextCursor::StartOfBlock);
  cursor.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor, 7);
  Report()->setTextCursor(cursor);
  QTest::keyClick(Report(), Qt::Key_C, Qt::ControlModifier);

  const QMimeData* mime = QApplication::clipboard()->mimeData();
  const QString text = mime->text();
  QVERIFY(text.startsWith(QStringLiteral("   t\tY(t)\t")));
  QCOMPARE(text.count(QLatin1Char('\n')), 7);
  QVERIFY(mime->hasHtml());
  const QString html = mime->html();
  QVERIFY(html.contains(QStringLiteral("<pre style=\"font-family: 'DejaVu Sans Mono', monospace")));
  QVERIFY(html.contains(QStringLiteral("\">") + text.toHtmlEscaped() + QStringLiteral("</pre>")));
  QVERIFY(html.contains(QStringLiteral("charset=utf-8")));
}

// "Копировать таблицы" in the context menu puts the tables of the series
// under the pointer on the clipboard as cells: tab-separated text and an
// HTML table, a header row of the report's column titles with "Метка".
void ReportWindowTest::copyTables_data() {
  QTest::addColumn<QString>("at");    // a text on the clicked line
  QTest::addColumn<int>("below");     // lines below it
  QTest::addColumn<QString>("title");  // of the series copied, or none
  QTest::newRow("first series' heading") << "Прогнозные значения по Y1" << 0 << "Y1";
  QTest::newRow("second series' residual row") << "Прогнозные значения по Y2" << 11 << "Y2";
  QTest::newRow("second series' rule") << "Прогнозные значения по Y2" << 23 << "Y2";
  QTest::newRow("the report's title") << "Метод экстраполяции трендов" << 0 << "";
}

void ReportWindowTest::copyTables() {
  QFETCH(QString, at);
  QFETCH(int, below);
  QFETCH(QString, title);
  app_ = std::make_unique<AppFixture>();
  app_->Start([] {
    Form3->CSpinEdit1->setValue(5);
    Form3->CSpinEdit2->setValue(2);
    PressOk();
  });
  const char* const values[] = {"2", "4", "5", "4", "5"};
  for (int r = 1; r <= 5; ++r) {
    app_->document().Type(0, r, std::to_string(2010 + r));
    app_->document().Type(1, r, std::to_string(10 * r));
    app_->document().Type(2, r, values[r - 1]);
  }
  Form1->Rasch->trigger();
  QVERIFY(QTest::qWaitFor([] { return QApplication::activeWindow() == Form2; }));
  QApplication::clipboard()->setText(QStringLiteral("before"));

  QTextCursor cursor = Report()->document()->find(at);
  QVERIFY(!cursor.isNull());
  cursor.movePosition(QTextCursor::NextBlock, QTextCursor::MoveAnchor, below);
  Report()->setTextCursor(cursor);
  Report()->ensureCursorVisible();
  const QPoint point = Report()->cursorRect(cursor).center();
  QVERIFY(Report()->viewport()->rect().contains(point));
  QContextMenuEvent click(QContextMenuEvent::Mouse, point, Report()->viewport()->mapToGlobal(point));
  QApplication::sendEvent(Report()->viewport(), &click);
  QTRY_VERIFY(Form2->ReportMenu->isVisible());
  const bool enabled = Form2->CopyTablesAction->isEnabled();
  Form2->CopyTablesAction->trigger();
  Form2->ReportMenu->close();
  QCOMPARE(LongHint(Form2->CopyTablesAction->property(kHintProperty).toString()),
           QStringLiteral("Копировать таблицы остатков и прогноза выбранного ряда как ячейки"));

  const QMimeData* mime = QApplication::clipboard()->mimeData();
  if (title.isEmpty()) {
    QVERIFY(!enabled);
    QCOMPARE(mime->text(), QStringLiteral("before"));
    return;
  }
  QVERIFY(enabled);
  const QStringList lines = mime->text().split(QLatin1Char('\n'));
  QCOMPARE(lines.size(), 1 + 5 + 1 + 1 + 2 + 1);  // and the last row's line feed
  QCOMPARE(lines[0], QStringLiteral("t\tМетка\tY(t)\t(t-tcp)^2\t(t-tcp)(Yt-Ycp)\tYp(t)\tE(t)\tE(t)^2\t(Yt-Ycp)"));
  QCOMPARE(lines[7], QStringLiteral("t\tМетка\tk\tYp(t)\tНижняя граница\tВерхняя граница"));
  if (title == QLatin1String("Y2")) {
    // The worked example, its numbers as the report prints them.
    QCOMPARE(lines[1], QStringLiteral("1\t2011\t2.000000000\t4\t4.00000000000\t2.79999971389\t-0.7999997138\t"
                                      "0.6399995684623\t-2.000000000000"));
    QCOMPARE(lines[9], QStringLiteral("7\t2017\t2\t6.40000009536\t5.10385227203\t7.69614791870"));
  } else {
    QVERIFY(lines[1].startsWith(QStringLiteral("1\t2011\t10.00000000\t")));
  }
  QCOMPARE(lines[6], QString());
  const QString html = mime->html();
  QVERIFY(html.contains(QStringLiteral("<table><tr><td>t</td><td>Метка</td><td>Y(t)</td>")));
  QVERIFY(html.contains(QStringLiteral("<tr><td>6</td><td>2016</td><td>1</td>")));
  QCOMPARE(html.count(QStringLiteral("<tr>")), 10);
}

// Supplies main() and the QApplication, which outlives the fixtures of all tests. The .moc include
// after it is needed because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(ReportWindowTest)
#include "report_window_test.moc"
