// The chart window beside the others: every command that sets the chart
// page moves the open window to it, each calculation refreshes it, the
// main window's commands act while it has the focus, and closing the
// program with it open still asks about a changed table. The whole program,
// real commands, the window visible.
#include <QApplication>
#include <QChartView>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>
#include <memory>

#include "core/document.h"
#include "tests/ui/app_fixture.h"
#include "ui/chart_window.h"
#include "ui/data_grid.h"
#include "ui/main_window.h"
#include "ui/parameters_dialog.h"
#include "ui/recovery.h"
#include "ui/spin_edit.h"
#include "ui/report_window.h"
#include "ui/text.h"

namespace {

const QString kFirstTitle = QStringLiteral("График по прогнозным значениям  Y1");
const QString kPageTitle = QStringLiteral("График по прогнозным значениям Y%1");
const QString kPageUnavailable = QStringLiteral("Ошибка ввода. Необходимо сперва сделать расчёт!");
const QString kCalculationFailed = QStringLiteral("Ошибка ввода.\nЗаполните таблицу полностью!");

constexpr int kRows = 4;
constexpr int kSeries = 3;
constexpr int kLead = 2;

// A table file of 3 series over 4 rows; `first` is cell (1, 1).
QByteArray TableFile(const QByteArray& first) {
  QByteArray bytes = "4\r\n5\r\nt/Y\r\n1\r\n2\r\n3\r\n4\r\n";
  for (int c = 1; c <= kSeries; ++c) {
    bytes += "Z" + QByteArray::number(c) + "\r\n";
    for (int r = 1; r <= kRows; ++r) {
      bytes += (c == 1 && r == 1 ? first : QByteArray::number(500 + 10 * c + r)) + "\r\n";
    }
  }
  return bytes;
}

enum class Writer {
  kOpen,
  kOpenUndrawable,
  kOpenCancelled,
  kParametersSeriesCount,
  kParametersRowsOnly,
  kPasteGrows,
  kPasteTable,
  kUndo,
  kRedo,
  kTyping,
};

}  // namespace

Q_DECLARE_METATYPE(Writer)

class ChartFollowTest : public QObject {
  Q_OBJECT

 private slots:
  void cleanup();

  void writersMoveTheOpenChart_data();
  void writersMoveTheOpenChart();
  void calculationRefreshesTheOpenChart_data();
  void calculationRefreshesTheOpenChart();
  void chartCommandOverTheOpenChart();
  void commandsActWhileTheChartIsActive();
  void closingWithTheChartOpenAsks();

 private:
  // 4 rows, 3 series, lead 2; cell (c, r) holds 10·c + r·r.
  void start(int recoveryDelayMs = kRecoveryDelayMs);
  void calculate();
  void openChart();
  void next(int clicks);
  // Why the open chart does not show `page` of the current table and the
  // last calculation with that title and those buttons; empty when it does.
  QString shownPage(int page, const QString& title, bool previous, bool next) const;
  // Why it does not show an empty page with its reason.
  QString shownNothing() const;
  vega::Document& document() { return app_->document(); }

  std::unique_ptr<AppFixture> app_;
  QTemporaryDir dir_;
};

void ChartFollowTest::cleanup() {
  app_.reset();
  for (const QString& name : QDir(dir_.path()).entryList(QDir::Files)) QFile::remove(dir_.filePath(name));
  QGuiApplication::clipboard()->clear();
}

void ChartFollowTest::start(int recoveryDelayMs) {
  app_ = std::make_unique<AppFixture>(recoveryDelayMs);
  app_->Start([] {
    Form3->CSpinEdit1->setValue(kRows);
    Form3->CSpinEdit2->setValue(kSeries);
    Form3->CSpinEdit3->setValue(kLead);
    PressOk();
  });
  QVERIFY(QTest::qWaitForWindowActive(Form1));
  for (int c = 1; c <= kSeries; ++c) {
    for (int r = 1; r <= kRows; ++r) document().Type(c, r, std::to_string(10 * c + r * r));
  }
  document().Start();
}

void ChartFollowTest::calculate() { Form1->Rasch->trigger(); }

void ChartFollowTest::openChart() {
  Form1->Rgraph->trigger();
  QVERIFY(Form4->isVisible());
  // The platform's window is active before the widgets learn it.
  QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(Form4));
}

void ChartFollowTest::next(int clicks) {
  for (int i = 0; i < clicks; ++i) QTest::mouseClick(Form4->ToolButton2, Qt::LeftButton);
}

QString ChartFollowTest::shownPage(int page, const QString& title, bool previous, bool next) const {
  const vega::Document& d = app_->document();
  if (!Form4->isVisible()) return QStringLiteral("the chart is not open");
  if (d.ChartPageIndex() != page) return QStringLiteral("the document is on page %1").arg(d.ChartPageIndex());
  if (Form4->Panel1->text() != title) return QStringLiteral("the title is \"%1\"").arg(Form4->Panel1->text());
  if (Form4->ToolButton1->isEnabled() != previous || Form4->ToolButton2->isEnabled() != next) {
    return QStringLiteral("previous %1, next %2").arg(Form4->ToolButton1->isEnabled()).arg(Form4->ToolButton2->isEnabled());
  }
  if (!Form4->PageMessage->text().isEmpty()) return QStringLiteral("the status bar says \"%1\"").arg(Form4->PageMessage->text());
  const int n = d.Table().RowCount() - 1;
  if (Form4->Series1->count() != n) return QStringLiteral("%1 actual points").arg(Form4->Series1->count());
  for (int r = 1; r <= n; ++r) {
    const QPointF expected(r, FromCp1251(d.Table().Cell(page + 1, r)).toDouble());
    if (Form4->Series1->at(r - 1) != expected) return QStringLiteral("actual point %1 differs").arg(r);
  }
  const int perSeries = d.Parameters().DataRows() + d.Parameters().LeadPeriod();
  if (Form4->Series2->count() != perSeries) return QStringLiteral("%1 trend points").arg(Form4->Series2->count());
  for (int j = 0; j < perSeries; ++j) {
    const std::string& line = vega::ForecastLine(d.ForecastList(), static_cast<long long>(page) * perSeries + j);
    if (Form4->Series2->at(j).y() != QString::fromStdString(line).toDouble()) return QStringLiteral("trend point %1 differs").arg(j);
  }
  return QString();
}

QString ChartFollowTest::shownNothing() const {
  if (!Form4->isVisible()) return QStringLiteral("the chart is not open");
  if (Form4->Series1->count() != 0 || Form4->Series2->count() != 0) {
    return QStringLiteral("%1 and %2 points").arg(Form4->Series1->count()).arg(Form4->Series2->count());
  }
  if (Form4->PageMessage->text() != kPageUnavailable) return QStringLiteral("the status bar says \"%1\"").arg(Form4->PageMessage->text());
  // Under the hints: shown while no hint covers it.
  if (Form4->StatusBar1->currentMessage().isEmpty() && !Form4->PageMessage->isVisible()) {
    return QStringLiteral("a hint covers the reason");
  }
  return QString();
}

// The chart is open on page 3 of 3 when each writer acts; a page writer's
// page shows as far as it can be drawn, never with an error box.
void ChartFollowTest::writersMoveTheOpenChart_data() {
  QTest::addColumn<Writer>("writer");
  QTest::addColumn<int>("page");  // -1: nothing can be drawn
  QTest::addColumn<QString>("title");
  QTest::addColumn<bool>("previous");
  QTest::addColumn<bool>("next");
  QTest::newRow("open") << Writer::kOpen << 0 << kFirstTitle << false << true;
  QTest::newRow("open of a table whose first series is no number") << Writer::kOpenUndrawable << -1 << kFirstTitle << false << true;
  QTest::newRow("open dialog cancelled") << Writer::kOpenCancelled << 0 << kFirstTitle << false << true;
  QTest::newRow("parameters dialog, another series count") << Writer::kParametersSeriesCount << 0 << kFirstTitle << false << true;
  // Not a writer: the page stays, drawn as it was.
  QTest::newRow("parameters dialog, rows only") << Writer::kParametersRowsOnly << 2 << kPageTitle.arg(3) << true << false;
  QTest::newRow("paste that adds a series") << Writer::kPasteGrows << 0 << kFirstTitle << false << true;
  QTest::newRow("paste table") << Writer::kPasteTable << 0 << kFirstTitle << false << true;
  // The cell typed on page 2 is undone: back on page 2, paged from the
  // last page.
  QTest::newRow("undo") << Writer::kUndo << 1 << kPageTitle.arg(2) << true << false;
  QTest::newRow("redo") << Writer::kRedo << 1 << kPageTitle.arg(2) << false << true;
  QTest::newRow("typing is no writer") << Writer::kTyping << 2 << kPageTitle.arg(3) << true << false;
}

void ChartFollowTest::writersMoveTheOpenChart() {
  QFETCH(Writer, writer);
  QFETCH(int, page);
  QFETCH(QString, title);
  QFETCH(bool, previous);
  QFETCH(bool, next);
  start();
  calculate();
  openChart();
  if (writer == Writer::kUndo || writer == Writer::kRedo) {
    this->next(1);
    TypeIntoCell(2, 1, QStringLiteral("77"));
  }
  openChart();
  this->next(2);
  QCOMPARE(shownPage(2, kPageTitle.arg(3), true, false), QString());
  const QList<QPointF> before = Form4->Series1->points();
  DataGrid* grid = Form1->StringGrid1;

  switch (writer) {
    case Writer::kOpen:
    case Writer::kOpenUndrawable:
      app_->seam.answers = {WriteFile(dir_.path(), "other.tdt", TableFile(writer == Writer::kOpen ? "9" : "nine"))};
      Form1->Ropen->trigger();
      break;
    case Writer::kOpenCancelled:
      Form1->Ropen->trigger();
      break;
    case Writer::kParametersSeriesCount:
    case Writer::kParametersRowsOnly:
      WhenModal([writer] {
        (writer == Writer::kParametersSeriesCount ? Form3->CSpinEdit2 : Form3->CSpinEdit1)->setValue(kSeries + 1);
        PressOk();
      });
      Form1->Rshow->trigger();
      break;
    case Writer::kPasteGrows:
      QApplication::setActiveWindow(Form1);
      QGuiApplication::clipboard()->setText(QStringLiteral("1\t2\n"));
      grid->selectCells(QRect(3, 1, 1, 1));
      Form1->Rpaste->trigger();
      break;
    case Writer::kPasteTable:
      QGuiApplication::clipboard()->setText(QStringLiteral("t\tA\tB\tC\n1\t1\t2\t3\n2\t4\t5\t6\n"));
      Form1->RpasteTable->trigger();
      break;
    case Writer::kUndo:
      Form1->Rundo->trigger();
      break;
    case Writer::kRedo:
      Form1->Rundo->trigger();
      QTest::mouseClick(Form4->ToolButton1, Qt::LeftButton);
      Form1->Rredo->trigger();
      break;
    case Writer::kTyping:
      TypeIntoCell(3, 1, QStringLiteral("99"));
      break;
  }

  QVERIFY(app_->seam.messages.isEmpty());
  if (page < 0) {
    QCOMPARE(shownNothing(), QString());
    QCOMPARE(Form4->Panel1->text(), title);
    QCOMPARE(document().ChartPageIndex(), 0);
    return;
  }
  if (writer == Writer::kTyping || writer == Writer::kParametersRowsOnly) {
    // Drawn as before, whatever the table holds now.
    QCOMPARE(Form4->Series1->points(), before);
    QCOMPARE(Form4->Panel1->text(), title);
    QCOMPARE(document().ChartPageIndex(), page);
    return;
  }
  QCOMPARE(shownPage(page, title, previous, next), QString());
  if (writer == Writer::kUndo) QCOMPARE(Form4->Series1->at(0).y(), 21.0);
  if (writer == Writer::kRedo) QCOMPARE(Form4->Series1->at(0).y(), 77.0);
}

void ChartFollowTest::calculationRefreshesTheOpenChart_data() {
  QTest::addColumn<QPoint>("badCell");  // (0, 0): none
  QTest::addColumn<int>("pageBefore");
  QTest::addColumn<bool>("addSeries");  // a fourth series before the calculation
  QTest::addColumn<int>("page");        // -1: nothing can be drawn
  QTest::addColumn<QString>("title");
  QTest::addColumn<bool>("previous");
  QTest::addColumn<bool>("next");
  QTest::addColumn<int>("pages");  // how far paging goes after it
  QTest::newRow("same series count, last page") << QPoint() << 2 << false << 2 << kPageTitle.arg(3) << true << false << 3;
  QTest::newRow("same series count, middle page") << QPoint() << 1 << false << 1 << kPageTitle.arg(2) << false << true << 3;
  QTest::newRow("another series count") << QPoint() << 1 << true << 0 << kFirstTitle << false << true << 4;
  // Only the completed series are pages.
  QTest::newRow("third series failed, page 3 gone") << QPoint(3, 2) << 2 << false << 0 << kFirstTitle << false << true << 2;
  QTest::newRow("third series failed, page 2 kept") << QPoint(3, 2) << 1 << false << 1 << kPageTitle.arg(2) << true << false << 2;
  QTest::newRow("second series failed") << QPoint(2, 4) << 1 << false << 0 << kFirstTitle << false << false << 1;
  QTest::newRow("first series failed") << QPoint(1, 1) << 1 << false << -1 << kFirstTitle << false << false << 0;
}

void ChartFollowTest::calculationRefreshesTheOpenChart() {
  QFETCH(QPoint, badCell);
  QFETCH(int, pageBefore);
  QFETCH(bool, addSeries);
  QFETCH(int, page);
  QFETCH(QString, title);
  QFETCH(bool, previous);
  QFETCH(bool, next);
  QFETCH(int, pages);
  start();
  calculate();
  openChart();
  if (addSeries) {
    Reshape(document(), kRows, kSeries + 1);
    for (int r = 1; r <= kRows; ++r) document().Type(kSeries + 1, r, std::to_string(40 + r));
  }
  this->next(pageBefore);
  // The values change, so that the refreshed page is told from the old one.
  document().Type(1, 2, "1000");
  document().Type(2, 2, "2000");
  document().Type(3, 2, "3000");
  if (!badCell.isNull()) document().Type(badCell.x(), badCell.y(), "x");

  calculate();

  QCOMPARE(app_->seam.messages.size(), badCell.isNull() ? 0 : 1);
  if (!badCell.isNull()) QCOMPARE(app_->seam.messages[0].text, kCalculationFailed);
  QCOMPARE(Form4->Panel1->text(), title);
  if (page < 0) {
    QCOMPARE(shownNothing(), QString());
    QVERIFY(!Form4->ToolButton1->isEnabled() && !Form4->ToolButton2->isEnabled());
    return;
  }
  QCOMPARE(shownPage(page, title, previous, next), QString());
  // Paging goes to the last page there is, and no further.
  while (Form4->ToolButton2->isEnabled()) this->next(1);
  QCOMPARE(document().ChartPageIndex(), pages - 1);
  QCOMPARE(shownPage(pages - 1, pages == 1 ? kFirstTitle : kPageTitle.arg(pages), pages > 1, false), QString());
}

// Over the open window, on its last page: the first page, the next button
// settled again, the window in front.
void ChartFollowTest::chartCommandOverTheOpenChart() {
  start();
  calculate();
  openChart();
  next(2);
  QApplication::setActiveWindow(Form1);
  QVERIFY(QTest::qWaitFor([] { return QApplication::activeWindow() == Form1; }));

  Form1->Rgraph->trigger();

  QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(Form4));
  QCOMPARE(shownPage(0, kFirstTitle, false, true), QString());
}

// While the chart has the focus, the main window's commands take their
// keys; the window's own keys stay its own.
void ChartFollowTest::commandsActWhileTheChartIsActive() {
  start();
  calculate();
  openChart();
  Form4->Chart1->setFocus();
  const QString path = dir_.filePath(QStringLiteral("saved.tdt"));
  app_->seam.answers = {path};

  QTest::keyClick(Form4->Chart1, Qt::Key_S, Qt::ControlModifier);
  QVERIFY(QFileInfo::exists(path));
  QVERIFY(!document().IsChanged());

  QTest::keyClick(Form4->Chart1, Qt::Key_Right);
  QCOMPARE(document().ChartPageIndex(), 1);
  document().Type(2, 1, "500");
  Form2->RichEdit1->clear();
  QTest::keyClick(Form4->Chart1, Qt::Key_Z, Qt::ControlModifier);
  QVERIFY(Form2->RichEdit1->toPlainText().contains(QStringLiteral("500")));
  QCOMPARE(shownPage(1, kPageTitle.arg(2), false, true), QString());
  QVERIFY(Form4->isVisible());
  QVERIFY(app_->seam.messages.isEmpty());
}

// The question before a changed table is discarded comes with the chart
// open too; cancelled, both windows stay. The recovery copy is written
// meanwhile.
void ChartFollowTest::closingWithTheChartOpenAsks() {
  start(10);
  calculate();
  openChart();
  document().Type(1, 1, "8");
  QTRY_VERIFY(QFileInfo::exists(Form1->Recovery1()->TablePath()));

  app_->seam.questionAnswers = {QMessageBox::Cancel};
  QTest::keyClick(Form4->Chart1, Qt::Key_E, Qt::ControlModifier);
  QCOMPARE(app_->seam.questions.size(), 1);
  QVERIFY(Form1->isVisible());
  QVERIFY(Form4->isVisible());

  app_->seam.questionAnswers = {QMessageBox::Discard};
  QTest::keyClick(Form4->Chart1, Qt::Key_E, Qt::ControlModifier);
  QCOMPARE(app_->seam.questions.size(), 2);
  QVERIFY(!Form1->isVisible());
}

QTEST_MAIN(ChartFollowTest)
#include "chart_follow_test.moc"
