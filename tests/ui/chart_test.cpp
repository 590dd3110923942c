// The chart window: the chart command's guard, paging with its captions and
// button states, the value marks and the copy, with the workspace filled by
// hand so that no calculation is needed.
#include <QApplication>
#include <QChartView>
#include <QClipboard>
#include <QLabel>
#include <QLineSeries>
#include <QScopeGuard>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <clocale>
#include <functional>
#include <memory>

#include "core/number_text.h"
#include "core/workspace.h"
#include "tests/ui/recording_seam.h"
#include "ui/chart_window.h"
#include "ui/hint_router.h"
#include "ui/text.h"
#include "ui/value_marks.h"

namespace {

const QString kDesignTitle = QStringLiteral("График по прогнозным значениям  Y1");
const QString kPageTitle = QStringLiteral("График по прогнозным значениям Y%1");
const QString kInputError = QStringLiteral("Ошибка ввода.\nНеобходимо сперва сделать расчёт!");

// Values that tell the pages apart: cell (c, r) holds 10·c + r, line j of
// series s's block in the trend list holds 100·s + j + 1 (s from 1).
double CellValue(int col, int row) { return 10.0 * col + row; }
double TrendValue(int series, int j) { return 100.0 * series + j + 1; }

int CountPixels(const QImage& image, const std::function<bool(QRgb)>& wanted) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) count += wanted(image.pixel(x, y)) ? 1 : 0;
  }
  return count;
}

bool IsRed(QRgb c) { return qRed(c) > 200 && qGreen(c) < 80 && qBlue(c) < 80; }
bool IsBlue(QRgb c) { return qBlue(c) > 200 && qRed(c) < 80 && qGreen(c) < 80; }
// The fill of a mark's box.
bool IsMarkBox(QRgb c) { return qRed(c) == 255 && qGreen(c) == 255 && qBlue(c) == 204; }

}  // namespace

class ChartTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void buttonHints_data();
  void buttonHints();
  void chartWithoutUsableFirstPage_data();
  void chartWithoutUsableFirstPage();
  void oneSeries();
  void paging_data();
  void paging();
  void chartCommandShowsTheFirstSeriesTitle();
  void trendPointCounts_data();
  void trendPointCounts();
  void badLaterPage_data();
  void badLaterPage();
  void markText_data();
  void markText();
  void marksStayOnAcrossPagingAndShowings_data();
  void marksStayOnAcrossPagingAndShowings();
  void copyPutsTheChartOnTheClipboard_data();
  void copyPutsTheChartOnTheClipboard();

 private:
  // N observations, m series, lead period L; the table's shape follows.
  void shape(int rows, int series, int lead);
  void fillTable();
  void fillTrendList();
  bool runChartCommand(const std::function<void()>& whileShown = {});
  void clickAll(const QString& clicks);

  std::unique_ptr<RecordingSeam> seam_;
  std::unique_ptr<vega::Workspace> workspace_;
  std::unique_ptr<TForm4> form_;
};

void ChartTest::init() {
  seam_ = std::make_unique<RecordingSeam>();
  workspace_ = std::make_unique<vega::Workspace>();
  form_ = std::make_unique<TForm4>(*workspace_);
}

void ChartTest::cleanup() {
  form_.reset();
  workspace_.reset();
  seam_.reset();
  std::setlocale(LC_ALL, "C");
}

void ChartTest::shape(int rows, int series, int lead) {
  workspace_->parameters.SetDataRows(rows);
  workspace_->parameters.SetSeriesCount(series);
  workspace_->parameters.SetLeadPeriod(lead);
  workspace_->table.ApplyShape(rows, series);
}

void ChartTest::fillTable() {
  vega::DataTable& table = workspace_->table;
  for (int c = 1; c < table.ColCount(); ++c) {
    for (int r = 1; r < table.RowCount(); ++r) table.SetCell(c, r, vega::FormatGeneral(CellValue(c, r), workspace_->separators.decimal));
  }
}

void ChartTest::fillTrendList() {
  const vega::TableParameters& p = workspace_->parameters;
  for (int s = 1; s <= p.SeriesCount(); ++s) {
    for (int j = 0; j < p.DataRows() + p.LeadPeriod(); ++j) {
      workspace_->forecastList.push_back(vega::FormatGeneral(TrendValue(s, j), workspace_->separators.decimal));
    }
  }
}

// Runs the chart command; once the window is up and active, `whileShown`
// runs, then the window is closed as its user would close it. Tells whether
// the window came up and became active.
bool ChartTest::runChartCommand(const std::function<void()>& whileShown) {
  bool active = false;
  QTimer opened;
  opened.setSingleShot(true);
  connect(&opened, &QTimer::timeout, form_.get(), [&] {
    const auto closeAtEnd = qScopeGuard([&] { form_->close(); });
    active = QTest::qWaitForWindowActive(form_.get());
    if (active && whileShown) whileShown();
  });
  opened.start(0);
  form_->RgraphExecute();
  return active;
}

// "N" clicks the next button, "P" the previous one.
void ChartTest::clickAll(const QString& clicks) {
  for (const QChar click : clicks) (click == QLatin1Char('N') ? form_->ToolButton2 : form_->ToolButton1)->click();
}

// The tool buttons by their numbers; the number 4 is not used.
enum class Button { kPrevious = 1, kNext = 2, kMarks = 3, kCopy = 5 };

void ChartTest::buttonHints_data() {
  QTest::addColumn<Button>("button");
  QTest::addColumn<QString>("hint");
  QTest::addColumn<QString>("toolTip");
  QTest::newRow("previous") << Button::kPrevious << "Назад|Предыдущий график" << "Назад";
  QTest::newRow("next") << Button::kNext << "Вперёд|Следующий график" << "Вперёд";
  QTest::newRow("marks") << Button::kMarks << "значения на графике|Показ/Скрытие значений на графике"
                         << "значения на графике";
  QTest::newRow("copy") << Button::kCopy << "Копирование|Копирование графика в буфер обмена" << "Копирование";
}

void ChartTest::buttonHints() {
  QFETCH(Button, button);
  QFETCH(QString, hint);
  QFETCH(QString, toolTip);
  const QMap<Button, const QToolButton*> buttons = {{Button::kPrevious, form_->ToolButton1},
                                                    {Button::kNext, form_->ToolButton2},
                                                    {Button::kMarks, form_->ToolButton3},
                                                    {Button::kCopy, form_->ToolButton5}};
  QCOMPARE(buttons[button]->property(kHintProperty).toString(), hint);
  QCOMPARE(buttons[button]->toolTip(), toolTip);
}

void ChartTest::chartWithoutUsableFirstPage_data() {
  QTest::addColumn<bool>("calculated");
  QTest::addColumn<QString>("firstSeriesCell");
  QTest::newRow("before any calculation") << false << "";
  QTest::newRow("empty cell in the first series") << true << "";
  QTest::newRow("letters in the first series") << true << "1x";
}

void ChartTest::chartWithoutUsableFirstPage() {
  QFETCH(bool, calculated);
  QFETCH(QString, firstSeriesCell);
  shape(4, 3, 2);
  fillTable();
  if (calculated) {
    fillTrendList();
    workspace_->table.SetCell(1, 3, ToCp1251(firstSeriesCell));
  }
  workspace_->chartPageIndex = 2;
  form_->ToolButton1->setEnabled(true);

  QVERIFY(!runChartCommand());

  QCOMPARE(seam_->messages.size(), 1);
  QCOMPARE(seam_->messages[0].text, kInputError);
  QCOMPARE(seam_->messages[0].caption, QStringLiteral("Ошибка"));
  QCOMPARE(seam_->messages[0].icon, QMessageBox::Critical);
  QCOMPARE(workspace_->chartPageIndex, 0);
  QVERIFY(!form_->ToolButton1->isEnabled());
}

void ChartTest::oneSeries() {
  shape(4, 1, 2);
  fillTable();
  fillTrendList();

  QVERIFY(runChartCommand());

  QVERIFY(seam_->messages.isEmpty());
  QVERIFY(!form_->ToolButton1->isEnabled());
  QVERIFY(!form_->ToolButton2->isEnabled());
  QCOMPARE(form_->Panel1->text(), kDesignTitle);
  QCOMPARE(form_->Series1->count(), 4);
  QCOMPARE(form_->Series2->count(), 6);
  QCOMPARE(form_->Series1->at(3), QPointF(4, CellValue(1, 4)));
  QCOMPARE(form_->Series2->at(5), QPointF(6, TrendValue(1, 5)));
}

void ChartTest::paging_data() {
  QTest::addColumn<QString>("clicks");
  QTest::addColumn<QString>("title");
  QTest::addColumn<bool>("previousEnabled");
  QTest::addColumn<bool>("nextEnabled");
  QTest::addColumn<int>("page");
  QTest::newRow("first page") << "" << kDesignTitle << false << true << 0;
  QTest::newRow("next") << "N" << kPageTitle.arg(2) << false << true << 1;
  QTest::newRow("next next") << "NN" << kPageTitle.arg(3) << true << false << 2;
  QTest::newRow("next next previous") << "NNP" << kPageTitle.arg(2) << true << false << 1;
  QTest::newRow("next next previous previous") << "NNPP" << kPageTitle.arg(1) << false << true << 0;
  // A disabled button cannot be clicked.
  QTest::newRow("previous on the first page") << "P" << kDesignTitle << false << true << 0;
  QTest::newRow("next past the last page") << "NNN" << kPageTitle.arg(3) << true << false << 2;
}

void ChartTest::paging() {
  QFETCH(QString, clicks);
  QFETCH(QString, title);
  QFETCH(bool, previousEnabled);
  QFETCH(bool, nextEnabled);
  QFETCH(int, page);
  shape(4, 3, 2);
  fillTable();
  fillTrendList();

  QVERIFY(runChartCommand([&] { clickAll(clicks); }));

  QVERIFY(seam_->messages.isEmpty());
  QCOMPARE(form_->Panel1->text(), title);
  QCOMPARE(form_->ToolButton1->isEnabled(), previousEnabled);
  QCOMPARE(form_->ToolButton2->isEnabled(), nextEnabled);
  QCOMPARE(workspace_->chartPageIndex, page);
  QCOMPARE(form_->Series1->count(), 4);
  QCOMPARE(form_->Series1->at(0), QPointF(1, CellValue(page + 1, 1)));
  QCOMPARE(form_->Series2->count(), 6);
  QCOMPARE(form_->Series2->at(0), QPointF(1, TrendValue(page + 1, 0)));
}

// Paged to the last series and closed, the window comes back on the first
// series under the first series' title (the design title, two spaces).
void ChartTest::chartCommandShowsTheFirstSeriesTitle() {
  shape(4, 3, 2);
  fillTable();
  fillTrendList();
  QString pagedTitle;
  QVERIFY(runChartCommand([&] {
    clickAll(QStringLiteral("NN"));
    pagedTitle = form_->Panel1->text();
  }));
  QCOMPARE(pagedTitle, kPageTitle.arg(3));

  QString shownTitle;
  QVERIFY(runChartCommand([&] { shownTitle = form_->Panel1->text(); }));

  QCOMPARE(shownTitle, kDesignTitle);
  QCOMPARE(form_->Panel1->text(), kDesignTitle);
  QCOMPARE(workspace_->chartPageIndex, 0);
  QVERIFY(!form_->ToolButton1->isEnabled());
  QVERIFY(form_->ToolButton2->isEnabled());
  QCOMPARE(form_->Series1->at(0), QPointF(1, CellValue(1, 1)));
}

// The table's shape and the parameters out of step, as after the start-up
// dialog was closed without OK: the first page takes L + n trend points,
// paging N + L.
void ChartTest::trendPointCounts_data() {
  QTest::addColumn<QString>("clicks");
  QTest::addColumn<int>("actualPoints");
  QTest::addColumn<int>("trendPoints");
  QTest::addColumn<double>("lastTrendValue");
  QTest::newRow("first page") << "" << 5 << 7 << TrendValue(2, 0);
  QTest::newRow("second page") << "N" << 5 << 6 << TrendValue(2, 5);
}

void ChartTest::trendPointCounts() {
  QFETCH(QString, clicks);
  QFETCH(int, actualPoints);
  QFETCH(int, trendPoints);
  QFETCH(double, lastTrendValue);
  shape(4, 3, 2);
  workspace_->table.SetRowCount(6);
  fillTable();
  fillTrendList();

  QVERIFY(runChartCommand([&] { clickAll(clicks); }));

  QVERIFY(seam_->messages.isEmpty());
  QCOMPARE(form_->Series1->count(), actualPoints);
  QCOMPARE(form_->Series2->count(), trendPoints);
  QCOMPARE(form_->Series2->at(trendPoints - 1).y(), lastTrendValue);
}

void ChartTest::badLaterPage_data() {
  QTest::addColumn<QString>("badCell");
  QTest::addColumn<int>("leadAfterCalculation");
  QTest::addColumn<QString>("message");
  QTest::addColumn<int>("actualPoints");
  QTest::addColumn<int>("trendPoints");
  QTest::newRow("letters in the second series")
      << "abc" << 2 << "'abc' is not a valid floating point value." << 2 << 0;
  // A longer lead period moves the second block past the list's end.
  QTest::newRow("trend list too short after the parameters changed")
      << "" << 3 << "'' is not a valid floating point value." << 4 << 5;
}

void ChartTest::badLaterPage() {
  QFETCH(QString, badCell);
  QFETCH(int, leadAfterCalculation);
  QFETCH(QString, message);
  QFETCH(int, actualPoints);
  QFETCH(int, trendPoints);
  shape(4, 2, 2);
  fillTable();
  fillTrendList();
  if (!badCell.isEmpty()) workspace_->table.SetCell(2, 3, ToCp1251(badCell));
  workspace_->parameters.SetLeadPeriod(leadAfterCalculation);
  bool openAfterError = false;

  QVERIFY(runChartCommand([&] {
    form_->ToolButton2->click();
    openAfterError = form_->isVisible();
    QCOMPARE(form_->Series1->count(), actualPoints);
    QCOMPARE(form_->Series2->count(), trendPoints);
    // Paging goes on from the failed page.
    form_->ToolButton1->click();
  }));

  QVERIFY(openAfterError);
  QCOMPARE(seam_->messages.size(), 1);
  QCOMPARE(seam_->messages[0].text, message);
  QCOMPARE(seam_->messages[0].caption, QStringLiteral("ВЕГА"));
  QCOMPARE(seam_->messages[0].icon, QMessageBox::Critical);
  QCOMPARE(form_->Panel1->text(), kPageTitle.arg(1));
  QCOMPARE(workspace_->chartPageIndex, 0);
  QVERIFY(!form_->ToolButton1->isEnabled());
  QVERIFY(form_->ToolButton2->isEnabled());
}

void ChartTest::markText_data() {
  QTest::addColumn<double>("value");
  QTest::addColumn<QChar>("decimal");
  QTest::addColumn<QString>("grouping");
  QTest::addColumn<QString>("text");
  const QString narrowSpace(QChar(0x202F));
  QTest::newRow("point, comma grouping") << 1234.5678 << QChar('.') << "," << "1,234.568";
  QTest::newRow("comma, narrow space grouping") << 1234.5678 << QChar(',') << narrowSpace << "1\u202F234,568";
  QTest::newRow("no grouping") << 1234.5678 << QChar('.') << "" << "1234.568";
  QTest::newRow("negative millions") << -1234567.25 << QChar('.') << "," << "-1,234,567.25";
  QTest::newRow("three digits") << 999.0 << QChar('.') << "," << "999";
  QTest::newRow("rounds up into a new group") << 999.9996 << QChar('.') << "," << "1,000";
  QTest::newRow("too small for three decimals") << -0.0004 << QChar('.') << "," << "0";
  QTest::newRow("fraction") << 0.5 << QChar(',') << " " << "0,5";
}

void ChartTest::markText() {
  QFETCH(double, value);
  QFETCH(QChar, decimal);
  QFETCH(QString, grouping);
  QFETCH(QString, text);
  const vega::LocaleSeparators separators{decimal.toLatin1(), grouping.toStdString()};
  QCOMPARE(ValueMarkText(value, separators), text);
}

// The whole path from the user's locale: decimal separator and grouping
// character as the program reads them at start-up.
void ChartTest::marksStayOnAcrossPagingAndShowings_data() {
  QTest::addColumn<QByteArray>("locale");
  QTest::addColumn<QString>("mark");
  QTest::newRow("C") << QByteArray("C.UTF-8") << "1234.568";
  QTest::newRow("en_US") << QByteArray("en_US.UTF-8") << "1,234.568";
  QTest::newRow("ru_RU") << QByteArray("ru_RU.UTF-8") << "1\u202F234,568";
}

void ChartTest::marksStayOnAcrossPagingAndShowings() {
  QFETCH(QByteArray, locale);
  QFETCH(QString, mark);
  if (std::setlocale(LC_ALL, locale.constData()) == nullptr) QSKIP("locale not installed");
  workspace_->separators = vega::ReadLocaleSeparators();
  shape(3, 2, 1);
  fillTable();
  fillTrendList();
  const std::string value = "1234" + std::string(1, workspace_->separators.decimal) + "5678";
  workspace_->table.SetCell(1, 1, value);
  workspace_->table.SetCell(2, 1, value);
  QStringList firstMarks;
  int boxPixelsOn = 0;
  int boxPixelsOff = 0;

  QVERIFY(runChartCommand([&] {
    boxPixelsOff = CountPixels(form_->Chart1->grab().toImage(), IsMarkBox);
    form_->ToolButton3->click();
    form_->ToolButton2->click();
    firstMarks = form_->Series1Marks->texts();
    boxPixelsOn = CountPixels(form_->Chart1->grab().toImage(), IsMarkBox);
  }));
  QVERIFY(runChartCommand());

  QCOMPARE(boxPixelsOff, 0);
  QVERIFY(boxPixelsOn > 0);
  QVERIFY(form_->Series1Marks->isVisible());
  QVERIFY(form_->Series2Marks->isVisible());
  QCOMPARE(firstMarks.value(0), mark);
  QCOMPARE(form_->Series1Marks->texts().value(0), mark);
  QCOMPARE(form_->Series2Marks->texts().value(0), QStringLiteral("101"));
}

void ChartTest::copyPutsTheChartOnTheClipboard_data() {
  QTest::addColumn<bool>("marksOn");
  QTest::newRow("marks hidden") << false;
  QTest::newRow("marks shown") << true;
}

void ChartTest::copyPutsTheChartOnTheClipboard() {
  QFETCH(bool, marksOn);
  shape(4, 2, 2);
  fillTable();
  fillTrendList();
  QGuiApplication::clipboard()->clear();
  QSize windowSize;

  QVERIFY(runChartCommand([&] {
    if (marksOn) form_->ToolButton3->click();
    form_->ToolButton5->click();
    windowSize = form_->size();
  }));

  QVERIFY(seam_->messages.isEmpty());
  const QImage picture = QGuiApplication::clipboard()->image();
  QVERIFY(!picture.isNull());
  QCOMPARE(picture.size(), windowSize);
  QVERIFY(CountPixels(picture, IsRed) > 0);
  QVERIFY(CountPixels(picture, IsBlue) > 0);
  QCOMPARE(CountPixels(picture, IsMarkBox) > 0, marksOn);
}

QTEST_MAIN(ChartTest)
#include "chart_test.moc"
