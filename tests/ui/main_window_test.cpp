// The application as a user meets it: the start-up dialog, reshaping, typing
// and calculating, the report, saving and opening, the hints, the tool-tips,
// the shortcuts and the error displays. Message boxes and file dialogs are
// answered through the seam.
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <QtTest>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "core/calculate.h"
#include "core/errors.h"
#include "core/table_file.h"
#include "core/document.h"
#include "tests/ui/app_fixture.h"
#include "ui/main_window.h"
#include "ui/report_window.h"
#include "ui/parameters_dialog.h"
#include "ui/chart_window.h"
#include "ui/data_grid.h"
#include "ui/error_display.h"
#include "ui/hint_router.h"
#include "ui/save_file.h"
#include "ui/spin_edit.h"
#include "ui/text.h"

namespace {

const QString kInputError = QStringLiteral("Ошибка ввода.\nЗаполните таблицу полностью!");
const QString kErrorCaption = QStringLiteral("Ошибка");
const QString kTitle = QStringLiteral("ВЕГА");

const QString kRule = QString(204, QLatin1Char('-'));

// The worked example's report, entry by entry: one series 2, 4, 5, 4, 5 at
// t = 1 ... 5, lead period 2.
const QStringList kSeriesOneEntries = {
    QStringLiteral("\n   Прогнозные значения по Y1"),
    QStringLiteral("   Tcp= 3"),
    QStringLiteral("   Ycp= 4"),
    QStringLiteral("   a1= 0.600000023841858"),
    QStringLiteral("   a0= 2.19999980926514"),
    QStringLiteral("   Yp(t)= 2.19999980926514+0.600000023841858*t \n"),
    QStringLiteral("   t\tY(t)\t          (t-tcp)^2\t(t-tcp)(Yt-Ycp)\tYp(t)\t\tE(t)\t\tE(t)^2\t\t(Yt-Ycp)\n"),
    QStringLiteral("   1\t2.000000000    4\t\t4.00000000000    2.79999971389    -0.7999997138      0.6399995684623      -2.000000000000"),
    QStringLiteral("   2\t4.000000000    1\t\t0.00000000000    3.39999985694    0.60000014305      0.3600001633167      0.0000000000000"),
    QStringLiteral("   3\t5.000000000    0\t\t0.00000000000    4.00000000000    1.00000000000      1.0000000000000      1.0000000000000"),
    QStringLiteral("   4\t4.000000000    1\t\t0.00000000000    4.59999990463    -0.5999999046      0.3599998950958      0.0000000000000"),
    QStringLiteral("   5\t5.000000000    4\t\t2.00000000000    5.19999980926    -0.1999998092      0.0399999246001      1.0000000000000"),
    QStringLiteral("\n   Сумма поворотных точек P=0, следовательно уровни ряда остатков следует считать неслучайными"),
    QStringLiteral("\n\tt\tk\tYp(t)\t\tНижняя граница\tВерхняя граница\n"),
    QStringLiteral("\t6\t1\t5.80000019073       4.67750310897       6.92249727249"),
    QStringLiteral("\t7\t2\t6.40000009536       5.10385227203       7.69614791870"),
    QStringLiteral("\n   Коэффициент t-Стьюдента: 1.449\n") + kRule,
};
const QString kReportTitle = QStringLiteral("   Метод экстраполяции трендов");

// The report control's text: the title, then the entries, one line each.
QString FullReport(const QStringList& entries) { return (QStringList{kReportTitle} + entries).join('\n'); }

QString Report() { return Form2->RichEdit1->toPlainText(); }

QToolButton* ButtonOf(QAction* action) { return qobject_cast<QToolButton*>(Form1->ToolBar1->widgetForAction(action)); }

enum class DialogAnswer { Ok, CloseBox };

QByteArray ReadFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// The lines of a table file: every one followed by CR LF.
QByteArray FileBytes(const QStringList& lines) {
  QByteArray bytes;
  for (const QString& line : lines) bytes += ToCp1251(line) + "\r\n";
  return bytes;
}

}  // namespace

class MainWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void cleanup();

  void startUpDialogComesFirst_data();
  void startUpDialogComesFirst();
  void reshapingLive_data();
  void reshapingLive();
  void spinFieldsTakeNoTyping();
  void dialogShowsTheCurrentValues();
  void typingThenCalculateInTheCellEditor();
  void typingRightAfterAClick();
  void workedExampleReport();
  void calculationError_data();
  void calculationError();
  void calculationErrorPointsAtTheCell();
  void calculationErrorOfNoCell();
  void transposeTurnsTheTable();
  void transposeBeyondTheLimitsIsRefused();
  void reshapingKeepsNamesAndLabels();
  void calculationKeepsTheForecastBounds_data();
  void calculationKeepsTheForecastBounds();
  void saveWritesTheTable();
  void saveCancelledWritesNothing();
  void saveUnderAPlainFile();
  void saveWriteErrorKeepsTheOldFile_data();
  void saveWriteErrorKeepsTheOldFile();
  void openOutcomes_data();
  void openOutcomes();
  void openFailures_data();
  void openFailures();
  void pasteTableWithoutACellIsRefused_data();
  void pasteTableWithoutACellIsRefused();
  void openDialogProposesTheLastFile();
  void hintsInBothStatusBars_data();
  void hintsInBothStatusBars();
  void menuHints();
  void toolTips_data();
  void toolTips();
  void shortcutsBlockedUnderAModalWindow();
  void shortcutsActInTheReportWindow();
  void help_data();
  void help();
  void helpThroughTheDesktop_data();
  void helpThroughTheDesktop();
  void pasteGrowsTheTableAndCalculates();
  void pasteStoresTexts_data();
  void pasteStoresTexts();
  void pasteRefused_data();
  void pasteRefused();
  void clearCommand();
  void exitEndsTheProgram();

 private:
  // Starts the application and presses OK in the start-up dialog.
  void startWithOk();
  // Starts with N rows, m series and lead period L, then fills the series
  // columns with `values` (column by column).
  void startWithTable(int rows, int series, int lead, const QStringList& values);
  QString cell(int col, int row) const { return FromCp1251(app_->document().Table().Cell(col, row)); }

  std::unique_ptr<AppFixture> app_;
};

void MainWindowTest::cleanup() { app_.reset(); }

void MainWindowTest::startWithOk() {
  app_ = std::make_unique<AppFixture>();
  app_->Start(PressOk);
}

void MainWindowTest::startWithTable(int rows, int series, int lead, const QStringList& values) {
  app_ = std::make_unique<AppFixture>();
  app_->Start([=] {
    Form3->CSpinEdit1->setValue(rows);
    Form3->CSpinEdit2->setValue(series);
    Form3->CSpinEdit3->setValue(lead);
    PressOk();
  });
  for (int i = 0; i < values.size(); ++i) {
    app_->document().Type(1 + i / rows, 1 + i % rows, ToCp1251(values[i]));
  }
  // The run starts with the values, as with a file named on the command line.
  app_->document().Start();
}

void MainWindowTest::startUpDialogComesFirst_data() {
  QTest::addColumn<DialogAnswer>("answer");
  QTest::addColumn<QStringList>("column0");
  QTest::addColumn<QStringList>("row0");

  QTest::newRow("OK without changes") << DialogAnswer::Ok << QStringList{"t/Y", "1", "2", "3", "4", "5"}
                                      << QStringList{"t/Y", "Y1"};
  // The table keeps its start-up shape, every cell empty.
  QTest::newRow("close box") << DialogAnswer::CloseBox << QStringList{"", "", "", "", ""}
                             << QStringList{"", "", "", "", ""};
}

void MainWindowTest::startUpDialogComesFirst() {
  QFETCH(DialogAnswer, answer);
  QFETCH(QStringList, column0);
  QFETCH(QStringList, row0);

  bool dialogAlone = false;
  app_ = std::make_unique<AppFixture>();
  app_->Start([&] {
    dialogAlone = QApplication::activeModalWidget() == Form3 && Form3->focusWidget() == Form3->Button1 &&
                  !Form1->windowHandle()->isVisible();
    if (answer == DialogAnswer::Ok) {
      PressOk();
    } else {
      Form3->close();
    }
  });
  QVERIFY(dialogAlone);
  QVERIFY(!Form3->isVisible());
  QVERIFY(Form1->windowHandle()->isVisible());
  QCOMPARE(Form1->windowTitle(), QStringLiteral(" Расчёт методом экстраполяции трендов"));
  QCOMPARE(Form3->windowTitle(), QStringLiteral("Задание числа периодов"));
  QCOMPARE(Form3->Button1->text(), QStringLiteral("\u041EK"));

  const vega::Document& ws = app_->document();
  QCOMPARE(ws.Table().RowCount(), column0.size());
  QCOMPARE(ws.Table().ColCount(), row0.size());
  for (int r = 0; r < column0.size(); ++r) QCOMPARE(cell(0, r), column0[r]);
  for (int c = 0; c < row0.size(); ++c) QCOMPARE(cell(c, 0), row0[c]);
  QCOMPARE(ws.Parameters().DataRows(), 5);
  QCOMPARE(ws.Parameters().SeriesCount(), 1);
  QCOMPARE(ws.Parameters().LeadPeriod(), 2);
  // The grid shows the table: header row and column as headers.
  QCOMPARE(Form1->StringGrid1->model()->rowCount(), column0.size() - 1);
  QCOMPARE(Form1->StringGrid1->model()->columnCount(), row0.size() - 1);
}

// The parameters dialog's three fields.
enum class Field { kRows, kSeries, kLead };

void MainWindowTest::reshapingLive_data() {
  QTest::addColumn<Field>("field");
  QTest::addColumn<int>("key");
  QTest::addColumn<int>("presses");
  QTest::addColumn<int>("rowCount");
  QTest::addColumn<int>("colCount");
  QTest::addColumn<QString>("corner");
  QTest::addColumn<int>("chartPage");

  // Start: 5 rows, 1 series, lead 2, the table 5 x 5 and empty, chart page 3.
  QTest::newRow("rows up: numbered, corner t/Y") << Field::kRows << int(Qt::Key_Up) << 1 << 7 << 5 << "t/Y" << 3;
  QTest::newRow("series up: retitled, page 0") << Field::kSeries << int(Qt::Key_Up) << 1 << 5 << 3 << "t/Y" << 0;
  QTest::newRow("rows down to the minimum and beyond") << Field::kRows << int(Qt::Key_Down) << 6 << 2 << 5 << "t/Y"
                                                       << 3;
  QTest::newRow("page up: ten steps") << Field::kRows << int(Qt::Key_PageUp) << 2 << 26 << 5 << "t/Y" << 3;
  QTest::newRow("page down: clamped") << Field::kRows << int(Qt::Key_PageDown) << 1 << 2 << 5 << "t/Y" << 3;
  QTest::newRow("home: the minimum") << Field::kRows << int(Qt::Key_Home) << 1 << 2 << 5 << "t/Y" << 3;
  QTest::newRow("end: the maximum") << Field::kSeries << int(Qt::Key_End) << 1 << 5 << 51 << "t/Y" << 0;
  QTest::newRow("lead period reshapes nothing") << Field::kLead << int(Qt::Key_Up) << 2 << 5 << 5 << "" << 3;
}

void MainWindowTest::reshapingLive() {
  QFETCH(Field, field);
  QFETCH(int, key);
  QFETCH(int, presses);
  QFETCH(int, rowCount);
  QFETCH(int, colCount);
  QFETCH(QString, corner);
  QFETCH(int, chartPage);

  int rowsSeen = 0;
  app_ = std::make_unique<AppFixture>();
  app_->document().SetChartPage(3);
  app_->Start([&] {
    SpinEdit* const fields[] = {Form3->CSpinEdit1, Form3->CSpinEdit2, Form3->CSpinEdit3};
    SpinEdit* spin = fields[static_cast<int>(field)];
    spin->setFocus();
    for (int i = 0; i < presses; ++i) QTest::keyClick(spin, Qt::Key(key));
    // Reshaped at once, behind the open dialog.
    rowsSeen = Form1->StringGrid1->model()->rowCount();
    Form3->close();
  });
  const vega::Document& ws = app_->document();
  QCOMPARE(ws.Table().RowCount(), rowCount);
  QCOMPARE(ws.Table().ColCount(), colCount);
  QCOMPARE(rowsSeen, rowCount - 1);
  QCOMPARE(cell(0, 0), corner);
  if (field == Field::kRows && !corner.isEmpty()) {
    for (int r = 1; r < rowCount; ++r) QCOMPARE(cell(0, r), QString::number(r));
  }
  if (field == Field::kSeries) {
    QCOMPARE(cell(1, 0), QStringLiteral("Y1"));
    QCOMPARE(cell(2, 0), QStringLiteral("Y2"));
  }
  if (field == Field::kLead) QCOMPARE(ws.Parameters().LeadPeriod(), 4);
  QCOMPARE(ws.ChartPageIndex(), chartPage);
}

void MainWindowTest::spinFieldsTakeNoTyping() {
  int valueSeen = 0;
  app_ = std::make_unique<AppFixture>();
  app_->Start([&] {
    SpinEdit* spin = Form3->CSpinEdit1;
    spin->setFocus();
    QTest::keyClicks(spin, "9");
    QTest::keyClick(spin, Qt::Key_Backspace);
    QWheelEvent wheel(QPointF(5, 5), spin->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    // The wheel steps by one.
    QApplication::sendEvent(spin, &wheel);
    // Escape does nothing: the dialog stays open.
    QTest::keyClick(spin, Qt::Key_Escape);
    valueSeen = Form3->isVisible() ? spin->value() : -1;
    // Enter in a field presses the default button.
    QTest::keyClick(spin, Qt::Key_Return);
  });
  QCOMPARE(valueSeen, 6);
  QCOMPARE(app_->document().Parameters().DataRows(), 6);
  QCOMPARE(cell(0, 0), QStringLiteral("t/Y"));  // OK applied the shape
}

void MainWindowTest::dialogShowsTheCurrentValues() {
  QTemporaryDir dir;
  // A table of 3 series and 2 rows, with titles of its own.
  const QString path = WriteFile(dir.path(), "own.tdt",
                                 FileBytes({"4", "3", "T", "a", "b", "A", "1", "2", "B", "3", "4", "C", "5", "6"}));
  startWithOk();
  app_->seam.answers = {path};
  Form1->Ropen->trigger();
  QCOMPARE(app_->document().Parameters().SeriesCount(), 3);

  QList<int> shown;
  QString titleWhileOpen;
  WhenModal([&] {
    shown = {Form3->CSpinEdit1->value(), Form3->CSpinEdit2->value(), Form3->CSpinEdit3->value()};
    titleWhileOpen = cell(1, 0);
    PressOk();
  });
  Form1->Rshow->trigger();
  QCOMPARE(shown, (QList<int>{2, 3, 2}));
  // Showing the values ran no change action, and OK keeps the file's
  // titles, corner and column 0.
  QCOMPARE(titleWhileOpen, QStringLiteral("A"));
  QCOMPARE(cell(1, 0), QStringLiteral("A"));
  QCOMPARE(cell(0, 0), QStringLiteral("T"));
  QCOMPARE(cell(0, 1), QStringLiteral("a"));
}

void MainWindowTest::typingThenCalculateInTheCellEditor() {
  startWithOk();
  QTableView* grid = Form1->StringGrid1;
  QVERIFY(QTest::qWaitForWindowActive(Form1));
  grid->setFocus();
  const QStringList values = {"2", "4", "5", "4", "5"};
  grid->setCurrentIndex(grid->model()->index(0, 0));
  QTest::keyClick(grid, Qt::Key_2);  // a key opens the editor and goes into it
  for (int r = 0; r < values.size(); ++r) {
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY(editor != nullptr);
    QCOMPARE(grid->currentIndex().row(), r);
    if (r > 0) QTest::keyClicks(editor, values[r]);
    // Stored with every keystroke, while the editor is still open.
    QCOMPARE(cell(1, r + 1), values[r]);
    if (r == values.size() - 1) {
      QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
      // The calculation ran; the editor's own undo did not.
      QCOMPARE(editor->text(), values[r]);
    } else {
      QTest::keyClick(editor, Qt::Key_Tab);  // on to the next cell's editor
    }
  }
  QVERIFY(Form2->isVisible());
  QCOMPARE(Report(), FullReport(kSeriesOneEntries));
}

// Keys typed at once after a click on the current cell went astray while
// the grid waited to see whether a double click came. Clicks and keys go to
// the window, as the platform delivers them.
void MainWindowTest::typingRightAfterAClick() {
  startWithOk();
  DataGrid* grid = Form1->StringGrid1;
  QVERIFY(QTest::qWaitForWindowActive(Form1));
  QWindow* window = Form1->windowHandle();
  const QModelIndex first = grid->model()->index(0, 0);
  QCOMPARE(grid->currentIndex(), first);
  QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier,
                    grid->viewport()->mapTo(Form1, grid->visualRect(first).center()));
  for (const char key : {'2', '0', '2', '5'}) QTest::keyClick(window, key);
  QTest::keyClick(window, Qt::Key_Return);
  QTRY_VERIFY(!grid->isEditing());
  QCOMPARE(cell(1, 1), QStringLiteral("2025"));
  QCOMPARE(grid->currentIndex(), first);
  // The first key belongs to the typing's one step.
  QTest::keyClick(window, Qt::Key_Backspace, Qt::AltModifier);
  QCOMPARE(cell(1, 1), QString());
}

void MainWindowTest::workedExampleReport() {
  startWithTable(5, 1, 2, {"2", "4", "5", "4", "5"});
  Form1->Rasch->trigger();
  QVERIFY(app_->seam.messages.isEmpty());
  QVERIFY(Form2->isVisible());
  QVERIFY(Form2->isMaximized());
  QCOMPARE(Form2->windowTitle(), QStringLiteral(" Отчёт"));
  QVERIFY(Form2->RichEdit1->isReadOnly());
  QCOMPARE(Form2->RichEdit1->lineWrapMode(), QPlainTextEdit::WidgetWidth);
  QCOMPARE(Report(), FullReport(kSeriesOneEntries));
  QCOMPARE(app_->document().ForecastList().size(), 7u);
  QCOMPARE(QApplication::overrideCursor(), nullptr);

  // A second run replaces the report.
  Form1->Rasch->trigger();
  QCOMPARE(Report(), FullReport(kSeriesOneEntries));
  QCOMPARE(app_->document().ForecastList().size(), 7u);
}

void MainWindowTest::calculationError_data() {
  QTest::addColumn<bool>("reportOpenBefore");
  QTest::newRow("report window hidden") << false;
  QTest::newRow("report window open from an earlier run") << true;
}

void MainWindowTest::calculationError() {
  QFETCH(bool, reportOpenBefore);
  const QStringList good = {"2", "4", "5", "4", "5"};
  startWithTable(5, 2, 2, good + good);
  if (reportOpenBefore) {
    Form1->Rasch->trigger();
    QVERIFY(Form2->isVisible());
  }
  // An empty cell in the third data row of the second series.
  app_->document().Type(2, 3, "");
  Form1->Rasch->trigger();

  QCOMPARE(app_->seam.messages.size(), 1);
  QCOMPARE(app_->seam.messages[0].text, kInputError);
  QCOMPARE(app_->seam.messages[0].caption, kErrorCaption);
  QCOMPARE(app_->seam.messages[0].icon, QMessageBox::Critical);
  // Which cell, and why, in the box's informative text.
  QCOMPARE(app_->seam.messages[0].informative, QStringLiteral("Ряд «Y2», наблюдение 3 (3): ячейка пуста."));
  QCOMPARE(Form2->isVisible(), reportOpenBefore);
  QCOMPARE(Report(), FullReport(kSeriesOneEntries + QStringList{QStringLiteral("\n   Прогнозные значения по Y2")}));
  QCOMPARE(app_->document().ForecastList().size(), 7u);
  QCOMPARE(QApplication::overrideCursor(), nullptr);
}

// Ctrl+Shift+T turns the table as one step, undone by the undo key; a table
// whose turned shape would pass the limits is not turned.
void MainWindowTest::transposeTurnsTheTable() {
  startWithTable(3, 2, 2, {"1", "2", "3", "4", "5", "6"});
  QVERIFY(QTest::qWaitForWindowActive(Form1));
  QTest::keyClick(Form1->StringGrid1, Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier);
  const vega::Document& d = app_->document();
  QVERIFY(app_->seam.messages.isEmpty());
  QCOMPARE(d.Table().ColCount(), 4);
  QCOMPARE(d.Table().RowCount(), 3);
  QCOMPARE(d.Table().Cell(0, 1), "Y1");
  QCOMPARE(d.Table().Cell(3, 0), "3");
  QCOMPARE(d.Table().Cell(3, 2), "6");
  QCOMPARE(d.Parameters().DataRows(), 2);
  QCOMPARE(d.Parameters().SeriesCount(), 3);
  QTest::keyClick(Form1->StringGrid1, Qt::Key_Backspace, Qt::AltModifier);
  QCOMPARE(d.Table().ColCount(), 3);
  QCOMPARE(d.Table().Cell(2, 3), "6");
  QCOMPARE(d.Parameters().DataRows(), 3);
}

void MainWindowTest::transposeBeyondTheLimitsIsRefused() {
  startWithTable(51, 1, 2, QStringList(51, QStringLiteral("1")));
  Form1->Rtranspose->trigger();
  QCOMPARE(app_->seam.messages.size(), 1);
  QCOMPARE(app_->seam.messages[0].text,
           QStringLiteral("Транспонированная таблица не помещается: не более 600 наблюдений и 50 рядов."));
  QCOMPARE(app_->document().Table().RowCount(), 52);
}

// A failure no cell caused (a single observation) says nothing beside the
// specified message.
void MainWindowTest::calculationErrorOfNoCell() {
  startWithTable(1, 1, 2, {"5"});
  Form1->Rasch->trigger();
  QCOMPARE(app_->seam.messages.size(), 1);
  QCOMPARE(app_->seam.messages[0].text, kInputError);
  QCOMPARE(app_->seam.messages[0].informative, QString());
}

// After the message box, the grid shows the first cell that failed: current,
// selected and scrolled into view.
void MainWindowTest::calculationErrorPointsAtTheCell() {
  const int rows = 600;
  startWithTable(rows, 3, 2, QStringList(3 * rows, QStringLiteral("1")));
  vega::Document& ws = app_->document();
  ws.Type(2, 590, "\xED/\xE4");  // "н/д"
  ws.Type(3, 2, "y");  // a later series: the report stops before it
  DataGrid* grid = Form1->StringGrid1;
  QVERIFY(QTest::qWaitForWindowExposed(Form1));
  grid->selectCells(QRect(1, 1, 1, 1));
  grid->scrollToTop();
  Form1->Rasch->trigger();

  QCOMPARE(app_->seam.messages.size(), 1);
  QCOMPARE(app_->seam.messages[0].text, kInputError);
  QCOMPARE(app_->seam.messages[0].informative,
           QStringLiteral("Ряд «Y2», наблюдение 590 (590): 'н/д' не является числом."));
  const QModelIndex failed = grid->model()->index(589, 1);
  QCOMPARE(grid->currentIndex(), failed);
  QCOMPARE(grid->selectedCells(), QRect(2, 590, 1, 1));
  QVERIFY(grid->viewport()->rect().contains(grid->visualRect(failed)));
}

// The dialog's OK and a growing paste write the numbering and the default
// titles only into empty cells: the labels and names the user wrote stay.
void MainWindowTest::reshapingKeepsNamesAndLabels() {
  startWithOk();
  vega::Document& document = app_->document();
  document.Type(0, 0, ToCp1251(QStringLiteral("Год")));
  for (int r = 1; r <= 5; ++r) document.Type(0, r, ToCp1251(QString::number(2011 + r)));
  document.Type(1, 0, ToCp1251(QStringLiteral("Выручка")));

  WhenModal([] {
    QTest::keyClick(Form3->CSpinEdit1, Qt::Key_Up);
    PressOk();
  });
  Form1->Rshow->trigger();
  Form1->StringGrid1Paste(QPoint(2, 1), QStringLiteral("7"));

  QCOMPARE(document.Table().RowCount(), 7);
  QCOMPARE(document.Table().ColCount(), 3);
  const QStringList column0 = {"Год", "2012", "2013", "2014", "2015", "2016", "6"};
  for (int r = 0; r < column0.size(); ++r) QCOMPARE(cell(0, r), column0[r]);
  QCOMPARE(cell(1, 0), QStringLiteral("Выручка"));
  QCOMPARE(cell(2, 0), QStringLiteral("Y2"));
  QCOMPARE(cell(2, 1), QStringLiteral("7"));
}

// The chart's band: the bounds of each completed series with the N and L of
// the calculation, replaced by every calculation.
void MainWindowTest::calculationKeepsTheForecastBounds_data() {
  QTest::addColumn<QString>("secondSeriesCell");
  QTest::addColumn<int>("completedSeries");
  QTest::newRow("both series complete") << "4" << 2;
  QTest::newRow("the second series fails") << "" << 1;
}

void MainWindowTest::calculationKeepsTheForecastBounds() {
  QFETCH(QString, secondSeriesCell);
  QFETCH(int, completedSeries);
  const QStringList good = {"2", "4", "5", "4", "5"};
  startWithTable(5, 2, 2, good + good);
  Form1->Rasch->trigger();
  app_->document().Type(2, 3, ToCp1251(secondSeriesCell));
  Form1->Rasch->trigger();

  const std::vector<vega::SeriesForecast>& forecasts = app_->document().LastForecasts();
  QCOMPARE(static_cast<int>(forecasts.size()), completedSeries);
  QCOMPARE(forecasts[0].title, std::string("Y1"));
  // The report's bounds of the worked example, to all the digits of a float,
  // at t = N + 1 and N + 2.
  QStringList positions;
  QStringList lower;
  QStringList upper;
  for (const vega::ForecastRow& row : forecasts[0].rows) {
    positions << QString::number(row.t);
    lower << QString::number(static_cast<double>(row.lower), 'g', 9);
    upper << QString::number(static_cast<double>(row.upper), 'g', 9);
  }
  QCOMPARE(positions, (QStringList{"6", "7"}));
  QCOMPARE(lower, (QStringList{"4.67750311", "5.10385227"}));
  QCOMPARE(upper, (QStringList{"6.92249727", "7.69614792"}));
}

void MainWindowTest::saveWritesTheTable() {
  QTemporaryDir dir;
  startWithTable(5, 1, 2, {"10", "12", "15", "13", "18"});
  app_->seam.answers = {dir.filePath("first"), dir.filePath("second.tdt")};
  Form1->rsave->trigger();
  Form1->RsaveAs->trigger();

  QVERIFY(app_->seam.messages.isEmpty());
  QCOMPARE(app_->seam.dialogs.size(), 2);
  QCOMPARE(app_->seam.dialogs[0].title, QStringLiteral("Сохранение таблицы данных"));
  QCOMPARE(app_->seam.dialogs[0].proposed, QStringLiteral("Таблица1"));
  QCOMPARE(app_->seam.dialogs[1].proposed, QStringLiteral("first"));
  const QFileDialog* dialog = Form1->SaveDialog1();
  QCOMPARE(dialog->nameFilters(), (QStringList{QStringLiteral("Файл таблиц (*.tdt)"), QStringLiteral("Файлы CSV (*.csv)"),
                                               QStringLiteral("Текст с разделителями (*.txt *.tsv)")}));
  QCOMPARE(dialog->defaultSuffix(), QStringLiteral("tdt"));
  QVERIFY(dialog->testOption(QFileDialog::DontUseNativeDialog));
  // It asks before it replaces a file.
  QVERIFY(!dialog->testOption(QFileDialog::DontConfirmOverwrite));

  // The seam hands back what the dialog would: here without the suffix
  // the real dialog adds, so the file is written under that name as given.
  const QByteArray expected = "2\r\n6\r\nt/Y\r\n1\r\n2\r\n3\r\n4\r\n5\r\nY1\r\n10\r\n12\r\n15\r\n13\r\n18\r\n";
  QCOMPARE(ReadFile(dir.filePath("first")), expected);
  QCOMPARE(ReadFile(dir.filePath("second.tdt")), expected);
}

void MainWindowTest::saveCancelledWritesNothing() {
  QTemporaryDir dir;
  // A save that went on after the cancel would write the dialog's file,
  // which lies in the folder the dialog starts in, the home folder, or in
  // the current folder for a name without one: make both the checked one.
  const QString previous = QDir::currentPath();
  const QByteArray home = qgetenv("HOME");
  QVERIFY(QDir::setCurrent(dir.path()));
  qputenv("HOME", QFile::encodeName(dir.path()));
  const auto restore = qScopeGuard([&previous, &home] {
    QDir::setCurrent(previous);
    qputenv("HOME", home);
  });
  startWithOk();
  Form1->rsave->trigger();  // no answer: cancelled
  QCOMPARE(app_->seam.dialogs.size(), 1);
  QVERIFY(app_->seam.messages.isEmpty());
  QCOMPARE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
}

void MainWindowTest::saveUnderAPlainFile() {
  QTemporaryDir dir;
  // A parent that is a regular file: no one, root included, can create the file.
  const QString blocker = WriteFile(dir.path(), "plain", "x");
  const QString target = blocker + "/table.tdt";
  startWithOk();
  app_->seam.answers = {target};
  Form1->rsave->trigger();

  QCOMPARE(app_->seam.messages.size(), 1);
  QCOMPARE(app_->seam.messages[0].text, "Cannot create file " + target + ".");
  QCOMPARE(app_->seam.messages[0].informative, "Файл: " + target + "\nПричина: " + qt_error_string(ENOTDIR));
  QCOMPARE(app_->seam.messages[0].caption, kTitle);
  QCOMPARE(app_->seam.messages[0].icon, QMessageBox::Critical);
  QCOMPARE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{"plain"});
}

void MainWindowTest::saveWriteErrorKeepsTheOldFile_data() {
  QTest::addColumn<int>("size");   // of the bytes saved
  QTest::addColumn<int>("limit");  // the file-size limit
  // The limit cuts a write short without an error; only the write of the
  // rest fails, and says why.
  QTest::newRow("beyond the write buffer") << 64 * 1024 << 4096;
  // Found by the random-use test: bytes that fit the file's write buffer
  // failed only when the commit flushed them, and the commit still replaced
  // the old file with the part written.
  QTest::newRow("short write inside the buffer") << 457 << 228;
  QTest::newRow("no room at all inside the buffer") << 457 << 0;
}

void MainWindowTest::saveWriteErrorKeepsTheOldFile() {
  QFETCH(int, size);
  QFETCH(int, limit);
  QTemporaryDir dir;
  const QByteArray old = "2\r\n2\r\nt/Y\r\n1\r\nY1\r\n7\r\n";
  const QString path = WriteFile(dir.path(), "old.tdt", old);
  const std::string bytes(static_cast<size_t>(size), 'x');

  // A file-size limit fails the write also for root; it is set in a child
  // so that the test process keeps its own limits.
  const pid_t child = fork();
  QVERIFY(child >= 0);
  if (child == 0) {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit fileSize{static_cast<rlim_t>(limit), static_cast<rlim_t>(limit)};
    setrlimit(RLIMIT_FSIZE, &fileSize);
    int code = 2;
    try {
      SaveFileBytes(path, bytes);
    } catch (const InformedError& error) {
      code = std::string(error.what()) != "Stream write error"                                     ? 1
             : error.Informative() != "Файл: " + path + "\nПричина: " + qt_error_string(EFBIG) ? 3
                                                                                                  : 0;
    }
    _exit(code);
  }
  int status = 0;
  QCOMPARE(waitpid(child, &status, 0), child);
  QVERIFY(WIFEXITED(status));
  // 1: another message; 3: no reason, or another.
  QCOMPARE(WEXITSTATUS(status), 0);
  QCOMPARE(ReadFile(path), old);
  QCOMPARE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden),
           QStringList{"old.tdt"});
}

void MainWindowTest::openOutcomes_data() {
  QTest::addColumn<bool>("okAtStartUp");
  QTest::addColumn<QStringList>("fileLines");  // empty: the dialog is cancelled
  QTest::addColumn<QStringList>("column0");
  QTest::addColumn<QStringList>("row0");
  QTest::addColumn<QString>("data");  // cell (1, 1)

  // Parameters 5 rows, 1 series after OK.
  QTest::newRow("same shape: the file's cells exactly")
      << true << QStringList{"2", "6", "k", "a", "b", "c", "d", "e", "S", "9", "8", "7", "6", "5"}
      << QStringList{"k", "a", "b", "c", "d", "e"} << QStringList{"k", "S"} << "9";
  // Any shape opens as the file's cells; the parameters take its shape.
  QTest::newRow("other series count: the file's titles stay")
      << true << QStringList{"3", "6", "k", "a", "b", "c", "d", "e", "S", "9", "8", "7", "6", "5", "R", "1", "2", "3", "4", "5"}
      << QStringList{"k", "a", "b", "c", "d", "e"} << QStringList{"k", "S", "R"} << "9";
  QTest::newRow("other row count: the file's column 0 stays")
      << true << QStringList{"2", "3", "k", "a", "b", "S", "9", "8"} << QStringList{"k", "a", "b"}
      << QStringList{"k", "S"} << "9";
  QTest::newRow("both differ") << true << QStringList{"3", "3", "k", "a", "b", "S", "9", "8", "R", "1", "2"}
                               << QStringList{"k", "a", "b"} << QStringList{"k", "S", "R"} << "9";
  // Only the cells the file leaves empty get the numbering.
  QTest::newRow("too few lines: empty cells") << true << QStringList{"2", "3", "k", "a"}
                                              << QStringList{"k", "a", "2"} << QStringList{"k", ""} << "";
  // Closed without OK: a 5 x 5 table while the parameters say 5 rows, 1 series.
  QTest::newRow("cancelled after the close box")
      << false << QStringList() << QStringList{"t/Y", "1", "2", "3", "4"}
      << QStringList{"t/Y", "Y1", "Y2", "Y3", "Y4"} << "";
}

void MainWindowTest::openOutcomes() {
  QFETCH(bool, okAtStartUp);
  QFETCH(QStringList, fileLines);
  QFETCH(QStringList, column0);
  QFETCH(QStringList, row0);
  QFETCH(QString, data);

  QTemporaryDir dir;
  app_ = std::make_unique<AppFixture>();
  app_->Start([&] {
    if (okAtStartUp) {
      PressOk();
    } else {
      Form3->close();
    }
  });
  app_->document().SetChartPage(2);
  if (!fileLines.isEmpty()) app_->seam.answers = {WriteFile(dir.path(), "t.tdt", FileBytes(fileLines))};
  Form1->Ropen->trigger();

  QVERIFY(app_->seam.messages.isEmpty());
  QCOMPARE(app_->seam.dialogs.size(), 1);
  QCOMPARE(app_->seam.dialogs[0].title, QStringLiteral("Открытие файла данных"));
  QCOMPARE(app_->seam.dialogs[0].proposed, QString());
  const vega::Document& ws = app_->document();
  QCOMPARE(ws.ChartPageIndex(), 0);
  QCOMPARE(ws.Table().RowCount(), column0.size());
  QCOMPARE(ws.Table().ColCount(), row0.size());
  for (int r = 0; r < column0.size(); ++r) QCOMPARE(cell(0, r), column0[r]);
  for (int c = 0; c < row0.size(); ++c) QCOMPARE(cell(c, 0), row0[c]);
  QCOMPARE(cell(1, 1), data);
  // The grid shows what the table holds.
  QAbstractItemModel* model = Form1->StringGrid1->model();
  QCOMPARE(model->rowCount(), column0.size() - 1);
  QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), row0[1]);
  QCOMPARE(model->headerData(0, Qt::Vertical).toString(), column0[1]);
  QCOMPARE(model->index(0, 0).data().toString(), data);
}

void MainWindowTest::openFailures_data() {
  QTest::addColumn<QByteArray>("bytes");  // null: no file at all
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("message");  // %1: the file's full name
  QTest::addColumn<QString>("informative");  // %1: the file's full name

  const QString missing = "Файл: %1\nПричина: " + qt_error_string(ENOENT);
  QTest::newRow("missing file") << QByteArray() << "missing.tdt" << "Cannot open file %1." << missing;
  // The "." is added only after a character whose code is above ".".
  QTest::newRow("missing file whose name ends in '-'") << QByteArray() << "missing-" << "Cannot open file %1"
                                                       << missing;
  QTest::newRow("line 1 not an integer") << QByteArray("abc\r\n2\r\n") << "bad.tdt"
                                         << "'abc' is not a valid integer value." << "Файл: %1\nСтрока: 1";
  QTest::newRow("empty file") << QByteArray("") << "empty.tdt" << "'' is not a valid integer value."
                              << "Файл: %1\nСтрока: 1";
  // Line 1 was read before line 2 failed: nothing of it shows.
  QTest::newRow("line 2 not an integer") << QByteArray("3\r\nsix\r\n") << "rows.tdt"
                                         << "'six' is not a valid integer value." << "Файл: %1\nСтрока: 2";
}

void MainWindowTest::openFailures() {
  QFETCH(QByteArray, bytes);
  QFETCH(QString, name);
  QFETCH(QString, message);
  QFETCH(QString, informative);

  QTemporaryDir dir;
  const QString path = bytes.isNull() ? dir.filePath(name) : WriteFile(dir.path(), name, bytes);
  startWithOk();
  app_->document().SetChartPage(2);
  app_->seam.answers = {path};
  Form1->Ropen->trigger();

  QCOMPARE(app_->seam.messages.size(), 1);
  QCOMPARE(app_->seam.messages[0].text, message.contains("%1") ? message.arg(path) : message);
  QCOMPARE(app_->seam.messages[0].informative, informative.arg(path));
  QCOMPARE(app_->seam.messages[0].caption, kTitle);
  QCOMPARE(app_->seam.messages[0].icon, QMessageBox::Critical);
  // A refused open changes nothing.
  const vega::Document& ws = app_->document();
  QCOMPARE(ws.ChartPageIndex(), 2);
  QCOMPARE(cell(0, 0), QStringLiteral("t/Y"));
  QCOMPARE(ws.Table().RowCount(), 6);
  QCOMPARE(ws.Table().ColCount(), 2);
  QCOMPARE(ws.Parameters().DataRows(), 5);
  QCOMPARE(ws.Parameters().SeriesCount(), 1);
  QCOMPARE(Form1->StringGrid1->model()->columnCount(), 1);
}

void MainWindowTest::pasteTableWithoutACellIsRefused_data() {
  QTest::addColumn<QString>("text");
  QTest::newRow("line breaks") << "\n\r\n";
  QTest::newRow("separators and blanks") << " ;\t,\n;;";
  QTest::newRow("byte-order mark") << QString(QChar(0xFEFF)) + "\t\n";
}

// "Вставить таблицу" of a text with no cell, as of an empty CSV file: a
// message, and the table stays, with no step to undo.
void MainWindowTest::pasteTableWithoutACellIsRefused() {
  QFETCH(QString, text);
  startWithOk();
  app_->document().SetChartPage(2);
  QGuiApplication::clipboard()->setText(text);
  QVERIFY(Form1->RpasteTable->isEnabled());
  Form1->RpasteTable->trigger();

  QCOMPARE(app_->seam.messages.size(), 1);
  QCOMPARE(app_->seam.messages[0].text, QStringLiteral("Буфер обмена не содержит таблицы."));
  QCOMPARE(app_->seam.messages[0].caption, kTitle);
  QCOMPARE(app_->seam.messages[0].icon, QMessageBox::Critical);
  const vega::Document& ws = app_->document();
  QCOMPARE(ws.ChartPageIndex(), 2);
  QCOMPARE(cell(0, 0), QStringLiteral("t/Y"));
  QCOMPARE(cell(1, 0), QStringLiteral("Y1"));
  QCOMPARE(ws.Table().RowCount(), 6);
  QCOMPARE(ws.Table().ColCount(), 2);
  QVERIFY(!ws.IsChanged());
  QVERIFY(!Form1->Rundo->isEnabled());
}

void MainWindowTest::openDialogProposesTheLastFile() {
  QTemporaryDir dir;
  const QString path = WriteFile(dir.path(), "t.tdt", FileBytes({"2", "6"}));
  startWithOk();
  app_->seam.answers = {path};
  Form1->Ropen->trigger();
  Form1->Ropen->trigger();  // cancelled
  Form1->Ropen->trigger();
  QCOMPARE(app_->seam.dialogs.size(), 3);
  QCOMPARE(app_->seam.dialogs[0].proposed, QString());
  QCOMPARE(app_->seam.dialogs[1].proposed, QStringLiteral("t.tdt"));
  QCOMPARE(app_->seam.dialogs[2].proposed, QStringLiteral("t.tdt"));
}

namespace {

enum class Target { CalculateButton, SaveButton, ClearButton, Grid, ToolBarGap, StatusBar };

// The control a user points at, and a point inside it.
QWidget* TargetWidget(Target target, QPoint& point) {
  QWidget* widget = nullptr;
  switch (target) {
    case Target::CalculateButton: widget = Form1->ToolButton1; break;
    case Target::SaveButton: widget = ButtonOf(Form1->rsave); break;
    case Target::ClearButton: widget = ButtonOf(Form1->Rnew); break;
    case Target::Grid: widget = Form1->StringGrid1->viewport(); break;
    case Target::ToolBarGap:
      point = QPoint(Form1->ToolBar1->width() - 10, Form1->ToolBar1->height() / 2);
      return Form1->ToolBar1;
    case Target::StatusBar: widget = Form1->StatusBar1; break;
  }
  point = widget->rect().center();
  return widget;
}

void PointAt(QWidget* widget, QPoint point) {
  QTest::mouseMove(widget, point);
  QCoreApplication::processEvents();
}

}  // namespace

void MainWindowTest::hintsInBothStatusBars_data() {
  QTest::addColumn<Target>("target");
  QTest::addColumn<QString>("hint");

  // The button keeps its own hint ("экстраполяции"), not the action's.
  QTest::newRow("calculate button") << Target::CalculateButton << "Расчитать методом экстраполяции трендов";
  QTest::newRow("save button: leading blank") << Target::SaveButton << " Сохранить таблицу данных";
  QTest::newRow("clear button") << Target::ClearButton << "Очистить таблицу";
  QTest::newRow("grid") << Target::Grid << "";
  QTest::newRow("tool bar's empty area") << Target::ToolBarGap << "";
  QTest::newRow("status bar") << Target::StatusBar << "";
}

void MainWindowTest::hintsInBothStatusBars() {
  QFETCH(Target, target);
  QFETCH(QString, hint);

  startWithOk();
  QVERIFY(QTest::qWaitForWindowExposed(Form1));
  // Start from the help button, whose hint differs from every row's.
  const QString helpHint = QStringLiteral("Вызов файла помощи 'Help.doc'");
  PointAt(ButtonOf(Form1->Rhelp), QPoint(5, 5));
  QCOMPARE(Form1->StatusBar1->currentMessage(), helpHint);

  QSignalSpy changes(Form1->ApplicationEvents1, &HintRouter::hintChanged);
  QPoint point;
  QWidget* widget = TargetWidget(target, point);
  PointAt(widget, point);
  QCOMPARE(Form1->StatusBar1->currentMessage(), hint);
  QCOMPARE(Form4->StatusBar1->currentMessage(), hint);
  QCOMPARE(changes.size(), 1);
  // Moving within the same control is no change.
  PointAt(widget, point + QPoint(1, 1));
  QCOMPARE(changes.size(), 1);
  // Back on the help button, its hint returns.
  PointAt(ButtonOf(Form1->Rhelp), QPoint(5, 5));
  QCOMPARE(Form4->StatusBar1->currentMessage(), helpHint);
  QCOMPARE(changes.size(), 2);
}

void MainWindowTest::menuHints() {
  startWithOk();
  QVERIFY(QTest::qWaitForWindowExposed(Form1));
  PointAt(Form1->ToolButton1, QPoint(5, 5));
  const auto both = [] {
    const QString text = Form1->StatusBar1->currentMessage();
    return text == Form4->StatusBar1->currentMessage() ? text : QStringLiteral("<differ>");
  };

  // An open menu with no item highlighted: its title has no hint.
  Form1->menuBar()->setActiveAction(Form1->N2->menuAction());
  QTRY_VERIFY(Form1->N2->isVisible());
  QCoreApplication::processEvents();
  QCOMPARE(both(), QString());
  // The menu item shows the action's hint ("экстрополяции").
  QTest::keyClick(Form1->N2, Qt::Key_Down);
  QCOMPARE(Form1->N2->activeAction(), Form1->Rasch);
  QCoreApplication::processEvents();
  QCOMPARE(both(), QStringLiteral("Расчитать методом экстрополяции трендов"));
  QTest::keyClick(Form1->N2, Qt::Key_Down);
  QCoreApplication::processEvents();
  QCOMPARE(both(), QStringLiteral("Установка параметров таблицы"));
  Form1->N2->close();

  // "Выход" has no hint.
  Form1->menuBar()->setActiveAction(Form1->N1->menuAction());
  QTRY_VERIFY(Form1->N1->isVisible());
  Form1->N1->setActiveAction(Form1->Rexit);
  QTest::keyClick(Form1->N1, Qt::Key_Up);
  QTest::keyClick(Form1->N1, Qt::Key_Down);
  QCOMPARE(Form1->N1->activeAction(), Form1->Rexit);
  QCoreApplication::processEvents();
  QCOMPARE(both(), QString());
  Form1->N1->close();
}

void MainWindowTest::toolTips_data() {
  QTest::addColumn<QString>("action");
  QTest::addColumn<QString>("toolTip");

  // "Cоздать" begins with a Latin C.
  QTest::newRow("clear") << "Rnew" << "\u0043оздать (Ctrl+N)";
  QTest::newRow("open") << "Ropen" << "Открыть (Ctrl+O)";
  // The short part ends in a blank: two blanks before the parenthesis.
  QTest::newRow("save") << "rsave" << "Сохранить  (Ctrl+S)";
  QTest::newRow("parameters") << "Rshow" << "Установка параметров (Ctrl+D)";
  QTest::newRow("calculate") << "Rasch" << "Расчитать (Ctrl+Z)";
  QTest::newRow("chart") << "Rgraph" << "График (Ctrl+G)";
  QTest::newRow("help") << "Rhelp" << "Помощь (F1)";
}

void MainWindowTest::toolTips() {
  QFETCH(QString, action);
  QFETCH(QString, toolTip);

  startWithOk();
  QVERIFY(QTest::qWaitForWindowExposed(Form1));
  const QHash<QString, QAction*> actions = {{"Rnew", Form1->Rnew},   {"Ropen", Form1->Ropen}, {"rsave", Form1->rsave},
                                            {"Rshow", Form1->Rshow}, {"Rasch", Form1->Rasch}, {"Rgraph", Form1->Rgraph},
                                            {"Rhelp", Form1->Rhelp}};
  QToolButton* button = ButtonOf(actions.value(action));
  QVERIFY(button != nullptr);
  QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), button->mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(button, &help);
  QTRY_VERIFY(QToolTip::isVisible());
  QCOMPARE(QToolTip::text(), toolTip);
  QToolTip::hideText();
  // Only the tool bar shows tool-tips.
  QVERIFY(!Form1->N1->toolTipsVisible());
  QVERIFY(!Form1->N2->toolTipsVisible());
  QVERIFY(!Form1->N3->toolTipsVisible());
}

void MainWindowTest::shortcutsBlockedUnderAModalWindow() {
  QTemporaryDir dir;
  QDir::setCurrent(dir.path());
  startWithTable(5, 1, 2, {"2", "4", "5", "4", "5"});
  QVERIFY(QTest::qWaitForWindowActive(Form1));
  QSignalSpy rasch(Form1->Rasch, &QAction::triggered);

  bool keysReachedNothing = false;
  WhenModal([&] {
    for (const QKeyCombination key : {Qt::CTRL | Qt::Key_Z, Qt::CTRL | Qt::Key_N, Qt::CTRL | Qt::Key_E,
                                      Qt::CTRL | Qt::Key_O, QKeyCombination(Qt::Key_F1)}) {
      QTest::keyClick(Form3->Button1, key.key(), key.keyboardModifiers());
    }
    keysReachedNothing = Form3->isVisible() && rasch.isEmpty() && app_->seam.messages.isEmpty() &&
                         app_->seam.dialogs.isEmpty() && cell(1, 1) == QStringLiteral("2");
    Form3->close();
  });
  Form1->Rshow->trigger();
  QVERIFY(keysReachedNothing);
  QVERIFY(Form1->isVisible());
}

void MainWindowTest::shortcutsActInTheReportWindow() {
  QTemporaryDir dir;
  QDir::setCurrent(dir.path());
  startWithTable(5, 1, 2, {"2", "4", "5", "4", "5"});
  Form1->Rasch->trigger();
  QVERIFY(QTest::qWaitForWindowActive(Form2));
  app_->document().Type(1, 1, "");

  QTest::keyClick(Form2->RichEdit1, Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(app_->seam.messages.size(), 1);
  QCOMPARE(app_->seam.messages[0].text, kInputError);
  QTest::keyClick(Form2->RichEdit1, Qt::Key_F1);
  QCOMPARE(app_->seam.messages.size(), 2);
  QCOMPARE(app_->seam.messages[1].text, QStringLiteral("Ошибка \nОтсутствует файл 'Help.doc'"));
}

// What the current folder holds under the help document's name.
enum class HelpDoc { kNone, kFile, kFolder };

void MainWindowTest::help_data() {
  QTest::addColumn<HelpDoc>("helpDoc");
  QTest::addColumn<bool>("desktopFails");
  QTest::addColumn<bool>("message");

  QTest::newRow("no Help.doc") << HelpDoc::kNone << false << true;
  QTest::newRow("Help.doc handed to the desktop") << HelpDoc::kFile << false << false;
  QTest::newRow("the desktop cannot open it") << HelpDoc::kFile << true << true;
  QTest::newRow("a folder named Help.doc") << HelpDoc::kFolder << false << true;
}

void MainWindowTest::help() {
  QFETCH(HelpDoc, helpDoc);
  QFETCH(bool, desktopFails);
  QFETCH(bool, message);

  QTemporaryDir dir;
  QDir::setCurrent(dir.path());
  if (helpDoc == HelpDoc::kFile) WriteFile(dir.path(), "Help.doc", "doc");
  if (helpDoc == HelpDoc::kFolder) QDir(dir.path()).mkdir("Help.doc");
  startWithOk();
  Form1->Rhelp->trigger();
  // The desktop reports its failure after the command has returned.
  if (desktopFails) {
    QVERIFY(app_->seam.messages.isEmpty());
    QCOMPARE(app_->seam.documentFailures.size(), size_t{1});
    app_->seam.documentFailures.front()();
  }

  QCOMPARE(app_->seam.messages.size(), message ? 1 : 0);
  if (message) {
    QCOMPARE(app_->seam.messages[0].text, QStringLiteral("Ошибка \nОтсутствует файл 'Help.doc'"));
    QCOMPARE(app_->seam.messages[0].caption, kErrorCaption);
    QCOMPARE(app_->seam.messages[0].icon, QMessageBox::Critical);
    QCOMPARE(app_->seam.messages[0].parent, Form1);
  }
  if (helpDoc == HelpDoc::kFile) {
    QCOMPARE(app_->seam.openedDocuments, QStringList{dir.filePath("Help.doc")});
  } else {
    QVERIFY(app_->seam.openedDocuments.isEmpty());
  }
}

// What the desktop's xdg-open does with the help document.
enum class Desktop { kMissing, kNoMethod, kOpens, kViewerRuns };

void MainWindowTest::helpThroughTheDesktop_data() {
  QTest::addColumn<Desktop>("desktop");
  QTest::addColumn<bool>("message");
  QTest::newRow("no xdg-open") << Desktop::kMissing << true;
  QTest::newRow("no method available") << Desktop::kNoMethod << true;
  QTest::newRow("opened") << Desktop::kOpens << false;
  QTest::newRow("the viewer is still open") << Desktop::kViewerRuns << false;
}

// The help document handed to a stand-in xdg-open in the test's folder. It
// notes the document, its session and its process, then does what the row
// says. A failure it reports comes over the main window after the command
// returned; a viewer it waits for never holds the window up.
void MainWindowTest::helpThroughTheDesktop() {
  QFETCH(Desktop, desktop);
  QFETCH(bool, message);

  QTemporaryDir dir;
  QDir::setCurrent(dir.path());
  WriteFile(dir.path(), "Help.doc", "doc");
  const QString bin = dir.filePath("bin");
  QVERIFY(QDir(dir.path()).mkdir("bin"));
  const QByteArray ending[] = {"", "echo \"xdg-open: no method available for opening '$1'\" >&2\nexit 3\n",
                               "exit 0\n", "exec sleep 60\n"};
  if (desktop != Desktop::kMissing) {
    const QString script = WriteFile(dir.path(), "bin/xdg-open",
                                     "#!/bin/sh\nPATH=/usr/bin:/bin\ncut -d' ' -f6 /proc/$$/stat > \"$0.session\"\n"
                                     "echo \"$1\" > \"$0.opened\"\necho $$ > \"$0.pid\"\n" +
                                         ending[static_cast<int>(desktop)]);
    QVERIFY(QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
  }
  const QByteArray path = qgetenv("PATH");
  const auto restorePath = qScopeGuard([&] { qputenv("PATH", path); });
  qputenv("PATH", QFile::encodeName(bin));

  startWithOk();
  app_->seam.realDesktop = true;
  Form1->Rhelp->trigger();
  const int atOnce = desktop == Desktop::kMissing ? 1 : 0;
  QCOMPARE(app_->seam.messages.size(), atOnce);
  if (desktop == Desktop::kMissing) return;

  QTRY_COMPARE(ReadFile(bin + "/xdg-open.opened"), QFile::encodeName(dir.filePath("Help.doc")) + "\n");
  // A session of its own: the viewer outlives the program. Each file is
  // read once its line is whole.
  QTRY_VERIFY(ReadFile(bin + "/xdg-open.session").endsWith('\n'));
  QVERIFY(ReadFile(bin + "/xdg-open.session").trimmed().toLong() != getsid(0));
  QTRY_VERIFY(ReadFile(bin + "/xdg-open.pid").endsWith('\n'));
  const auto xdgOpen = static_cast<pid_t>(ReadFile(bin + "/xdg-open.pid").trimmed().toLong());
  QVERIFY(xdgOpen > 0);
  if (desktop == Desktop::kViewerRuns) {
    QCOMPARE(kill(xdgOpen, 0), 0);
    QVERIFY(app_->seam.messages.isEmpty());
    // Closed from outside, the viewer has not failed.
    kill(xdgOpen, SIGTERM);
  }
  // The program reaps xdg-open where it learns the exit status; once the
  // process is gone, a failure has been told.
  QTRY_VERIFY(kill(xdgOpen, 0) != 0);
  QCOMPARE(app_->seam.messages.size(), message ? 1 : 0);
  if (message) {
    QCOMPARE(app_->seam.messages[0].text, QStringLiteral("Ошибка \nОтсутствует файл 'Help.doc'"));
    QCOMPARE(app_->seam.messages[0].parent, Form1);
  }
}

namespace {

// Ctrl+V into the grid at model cell (row, col), with `text` on the clipboard.
void PasteAt(int row, int col, const QString& text) {
  DataGrid* grid = Form1->StringGrid1;
  grid->setFocus();
  grid->setCurrentIndex(grid->model()->index(row, col));
  QGuiApplication::clipboard()->setText(text);
  QTest::keyClick(grid, Qt::Key_V, Qt::ControlModifier);
}

// The report entries a calculation gives.
class EntryList : public vega::CalculationSink {
 public:
  void Entry(std::string_view entry) override { entries.append(FromCp1251(entry)); }
  QStringList entries;
};

}  // namespace

void MainWindowTest::pasteGrowsTheTableAndCalculates() {
  // A spreadsheet's 600 x 3 block, tab-separated, with a final line break.
  startWithOk();
  const char decimal = app_->document().Separators().decimal;
  QString text;
  QStringList columns[3];
  for (int r = 1; r <= 600; ++r) {
    for (int c = 0; c < 3; ++c) {
      const QString value = QStringLiteral("%1.%2").arg(10 * (c + 1) + r / 7).arg((r * 37 + c * 11) % 100);
      text += value + (c < 2 ? QStringLiteral("\t") : QStringLiteral("\n"));
      columns[c].append(QString(value).replace(QLatin1Char('.'), QLatin1Char(decimal)));
    }
  }
  PasteAt(0, 0, text);
  QVERIFY(app_->seam.messages.isEmpty());
  const vega::Document& ws = app_->document();
  QCOMPARE(ws.Parameters().DataRows(), 600);
  QCOMPARE(ws.Parameters().SeriesCount(), 3);
  QCOMPARE(Form1->StringGrid1->selectedCells(), QRect(1, 1, 3, 600));

  // The table is the one the equivalent table file holds.
  QStringList lines = {"4", "601", "t/Y"};
  for (int r = 1; r <= 600; ++r) lines.append(QString::number(r));
  for (int c = 0; c < 3; ++c) lines += QStringList{QStringLiteral("Y%1").arg(c + 1)} + columns[c];
  QTemporaryDir dir;
  app_->seam.answers = {dir.filePath("pasted.tdt")};
  Form1->rsave->trigger();
  const QByteArray fileBytes = FileBytes(lines);
  QCOMPARE(ReadFile(dir.filePath("pasted.tdt")), fileBytes);

  // Ctrl+C of the pasted block gives the text back.
  QTest::keyClick(Form1->StringGrid1, Qt::Key_C, Qt::ControlModifier);
  if (decimal == '.') QCOMPARE(QGuiApplication::clipboard()->text(), text);

  // Ctrl+Z calculates what that file gives.
  vega::DataTable fileTable;
  vega::ReadTableBytes(fileTable, fileBytes.toStdString());
  vega::TableParameters fileParameters;
  fileParameters.SetDataRows(600);
  fileParameters.SetSeriesCount(3);
  EntryList expected;
  std::vector<std::string> forecastList;
  vega::Calculate(fileTable, fileParameters, decimal, expected, &forecastList);
  QTest::keyClick(Form1->StringGrid1, Qt::Key_Z, Qt::ControlModifier);
  QVERIFY(app_->seam.messages.isEmpty());
  QVERIFY(Form2->isVisible());
  QCOMPARE(Report(), expected.entries.join('\n'));
}

void MainWindowTest::pasteStoresTexts_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<QStringList>("column1");  // rows 1 to 5 of the series
  QTest::addColumn<QString>("secondSeries");  // cell (2, 1); "-" when the table kept one series

  // Under the test's locale the decimal separator is ".".
  QTest::newRow("comma numbers") << "1,234\r\n2,5\r\n" << QStringList{"1.234", "2.5", "", "", ""} << "-";
  QTest::newRow("own separator somewhere") << "1,5\n2.5\n" << QStringList{"1,5", "2.5", "", "", ""} << "-";
  QTest::newRow("semicolons") << "1,5;2,5\n" << QStringList{"1.5", "x", "", "", ""} << "2.5";
  QTest::newRow("outside the code page") << "a\u00F1b\u20ACc\n" << QStringList{"a?b\u20ACc", "x", "", "", ""} << "-";
  QTest::newRow("no final line break") << "7\r8" << QStringList{"7", "8", "", "", ""} << "-";
  QTest::newRow("empty line empties a cell") << "\n9\n" << QStringList{"", "9", "", "", ""} << "-";
}

void MainWindowTest::pasteStoresTexts() {
  QFETCH(QString, text);
  QFETCH(QStringList, column1);
  QFETCH(QString, secondSeries);

  startWithTable(5, 1, 2, {"x", "x", "", "", ""});
  PasteAt(0, 0, text);
  QVERIFY(app_->seam.messages.isEmpty());
  const vega::Document& ws = app_->document();
  for (int r = 1; r <= 5; ++r) QCOMPARE(cell(1, r), column1[r - 1]);
  QCOMPARE(ws.Table().RowCount(), 6);
  QCOMPARE(ws.Table().ColCount(), secondSeries == QStringLiteral("-") ? 2 : 3);
  if (secondSeries != QStringLiteral("-")) QCOMPARE(cell(2, 1), secondSeries);
}

void MainWindowTest::pasteRefused_data() {
  QTest::addColumn<int>("row");
  QTest::addColumn<int>("col");
  QTest::addColumn<int>("rows");
  QTest::addColumn<int>("cols");
  QTest::addColumn<QString>("cellText");
  QTest::addColumn<QString>("message");

  const QString tooLarge =
      QStringLiteral("Вставляемый блок не помещается в таблицу:\nне более 600 наблюдений и 50 рядов.");
  const QString cellTooLong =
      QStringLiteral("Вставляемый блок не помещается в таблицу:\nячейка длиннее 1048576 знаков.");
  const QString one = QStringLiteral("1");
  QTest::newRow("601 observations") << 0 << 0 << 601 << 1 << one << tooLarge;
  QTest::newRow("51 series") << 0 << 0 << 1 << 51 << one << tooLarge;
  QTest::newRow("600 rows from row 2") << 1 << 0 << 600 << 1 << one << tooLarge;
  QTest::newRow("cell too long") << 0 << 0 << 1 << 1 << QString(1048577, QChar(u'д')) << cellTooLong;
  // The cell is named before the shape, whatever else is wrong.
  QTest::newRow("cell too long in a block too large") << 0 << 0 << 1 << 51 << QString(1048577, QChar(u'7'))
                                                      << cellTooLong;
}

void MainWindowTest::pasteRefused() {
  QFETCH(int, row);
  QFETCH(int, col);
  QFETCH(int, rows);
  QFETCH(int, cols);
  QFETCH(QString, cellText);
  QFETCH(QString, message);

  startWithTable(5, 1, 2, {"2", "4", "5", "4", "5"});
  QString text;
  for (int r = 0; r < rows; ++r) text += QStringList(cols, cellText).join('\t') + '\n';
  PasteAt(row, col, text);

  QCOMPARE(app_->seam.messages.size(), 1);
  QCOMPARE(app_->seam.messages[0].text, message);
  QCOMPARE(app_->seam.messages[0].caption, kErrorCaption);
  QCOMPARE(app_->seam.messages[0].icon, QMessageBox::Critical);
  // Nothing pasted.
  const vega::Document& ws = app_->document();
  QCOMPARE(ws.Table().RowCount(), 6);
  QCOMPARE(ws.Table().ColCount(), 2);
  QCOMPARE(ws.Parameters().DataRows(), 5);
  QCOMPARE(ws.Parameters().SeriesCount(), 1);
  for (int r = 1; r <= 5; ++r) QCOMPARE(cell(1, r), (QStringList{"2", "4", "5", "4", "5"}[r - 1]));
}

void MainWindowTest::clearCommand() {
  startWithTable(5, 1, 2, {"2", "4", "5", "4", "5"});
  // A cell outside the shape: the table of 5 rows grown by one, written, and
  // shrunk back.
  vega::Document& document = app_->document();
  document.SetDataRows(6);
  document.Type(1, 6, "outside");
  document.SetDataRows(5);
  Form1->Rnew->trigger();
  for (int r = 1; r <= 5; ++r) QCOMPARE(cell(1, r), QString());
  QCOMPARE(cell(0, 5), QStringLiteral("5"));
  QCOMPARE(cell(1, 0), QStringLiteral("Y1"));
  QCOMPARE(cell(1, 6), QStringLiteral("outside"));
}

void MainWindowTest::exitEndsTheProgram() {
  startWithTable(5, 1, 2, {"2", "4", "5", "4", "5"});
  Form1->Rasch->trigger();
  QVERIFY(Form2->isVisible());
  // The program's own event loop ends with the main window, although the
  // report window is still open; should it not, the fallback ends it with 1.
  QTimer::singleShot(0, Form1->Rexit, &QAction::trigger);
  QTimer fallback;
  fallback.setSingleShot(true);
  connect(&fallback, &QTimer::timeout, qApp, [] { QCoreApplication::exit(1); });
  fallback.start(5000);
  QCOMPARE(QApplication::exec(), 0);
  QVERIFY(!Form1->isVisible());
}

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
