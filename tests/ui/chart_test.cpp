// The chart window: the chart command's guard, paging with its captions and
// button states, the keyboard, the value marks, the band of the forecast
// bounds, the copy and the saved pictures, with the document filled by hand
// so that no calculation is needed.
#include <QApplication>
#include <QAreaSeries>
#include <QCategoryAxis>
#include <QChartView>
#include <QClipboard>
#include <QFileDialog>
#include <QLabel>
#include <QLegendMarker>
#include <QLineEdit>
#include <QLineSeries>
#include <QPicture>
#include <QScopeGuard>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QValueAxis>
#include <QXmlStreamReader>
#include <QtTest>
#include <clocale>
#include <cmath>
#include <functional>
#include <memory>

#include "core/number_text.h"
#include "core/document.h"
#include "tests/ui/document_state.h"
#include "tests/ui/painting_warnings.h"
#include "tests/ui/recording_seam.h"
#include "ui/chart_window.h"
#include "ui/file_dialog.h"
#include "ui/hint_router.h"
#include "ui/text.h"
#include "ui/value_marks.h"

namespace {

// The design title has two spaces before Y1 and the page title below has one, so the tests can
// tell a first page shown by the chart command from one reached by paging back.
const QString kDesignTitle = QStringLiteral("График по прогнозным значениям  Y1");
const QString kPageTitle = QStringLiteral("График по прогнозным значениям Y%1");
const QString kInputError = QStringLiteral("Ошибка ввода.\nНеобходимо сперва сделать расчёт!");

// Values that tell the pages apart: cell (c, r) holds 10·c + r, line j of
// series s's block in the trend list holds 100·s + j + 1 (s from 1).
double CellValue(int col, int row) { return 10.0 * col + row; }
// Here j counts from 0: with N = 4 and L = 2 series 1 holds 101 to 106 and series 2 holds 201 to
// 206. A value names its series and place as long as a block has fewer than 100 lines.
double TrendValue(int series, int j) { return 100.0 * series + j + 1; }

// QImage::pixel gives a QRgb whatever the image's format, so the same colour tests serve grabbed
// widgets, clipboard pictures and loaded files.
int CountPixels(const QImage& image, const std::function<bool(QRgb)>& wanted) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) count += wanted(image.pixel(x, y)) ? 1 : 0;
  }
  return count;
}

// The limits leave room for line pixels blended a little with their background: (255, 60, 60)
// still counts as red, (255, 128, 128) does not. The mark box below is matched by its exact colour
// instead.
bool IsRed(QRgb c) { return qRed(c) > 200 && qGreen(c) < 80 && qBlue(c) < 80; }
bool IsBlue(QRgb c) { return qBlue(c) > 200 && qRed(c) < 80 && qGreen(c) < 80; }
// The fill of a mark's box.
bool IsMarkBox(QRgb c) { return qRed(c) == 255 && qGreen(c) == 255 && qBlue(c) == 204; }
// All three channels must be low, so a pure red or blue line pixel, with one channel at 255, is
// not dark. Text and chart lines can therefore be counted apart.
bool IsDark(QRgb c) { return qRed(c) < 100 && qGreen(c) < 100 && qBlue(c) < 100; }

const QString kSaveTitle = QStringLiteral("Сохранение графика");
// The order matters twice: savePicture_data and the SVG tests pick a filter by its index here (0
// PNG, 1 double size, 2 SVG), and saveDialog compares the whole list with what the dialog offers.
const QStringList kPictureFilters = {QStringLiteral("Рисунок PNG (*.png)"),
                                     QStringLiteral("Рисунок PNG, вдвое крупнее (*.png)"),
                                     QStringLiteral("Рисунок SVG (*.svg)")};

// Answers the save dialog with a prepared name and filter and remembers
// what the dialog offered.
class PictureDialogSeam : public RecordingSeam {
 public:
  // The dialog is not run: the seam reads what it would have shown and returns at once. The
  // proposed name is read from the dialog's own line edit, found by object name; if there is none,
  // an empty string is recorded and the comparison in saveDialog fails.
  QString RunFileDialog(QFileDialog& dialog) override {
    const auto* nameField = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    titles << dialog.windowTitle();
    filters = dialog.nameFilters();
    proposed << (nameField != nullptr ? nameField->text() : QString());
    // An empty filter leaves the dialog on the one it came with. The proposal is read before this
    // point, so it is the one made for that original filter.
    if (!filter.isEmpty()) dialog.selectNameFilter(filter);
    return answer;
  }

  // The path handed back as the user's choice; while it is empty the dialog counts as cancelled.
  QString answer;
  QString filter;
  QStringList titles;
  // Replaced on each call, so it holds the last dialog's filters, whereas titles and proposed gain
  // one entry a call and show how many dialogs there were.
  QStringList filters;
  QStringList proposed;
};

// The texts of an SVG document's text elements; empty when it does not parse.
QStringList SvgTexts(const QByteArray& svg) {
  QStringList texts;
  QXmlStreamReader reader(svg);
  while (!reader.atEnd()) {
    if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == QLatin1String("text")) {
      // The text of nested elements is joined in; without IncludeChildElements a child element
      // inside a text would be a read error and empty the whole result.
      texts << reader.readElementText(QXmlStreamReader::IncludeChildElements);
    }
  }
  // An error found late also drops the texts already read, so a file cut short cannot pass on its
  // first half.
  return reader.hasError() ? QStringList() : texts;
}

// A file that cannot be opened gives the same empty array as an empty one, so callers check the
// bytes or the texts in them before relying on the content.
QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QImage Rows(const QImage& image, int top, int height) { return image.copy(0, top, image.width(), height); }

// Where a picture shows the fill of mark boxes.
QImage MarkBoxMask(const QImage& image) {
  // The mask keeps only the place of the boxes, so two grabs compare equal even if lines or texts
  // differ. It must be filled first, because a new QImage has undefined pixels that would spoil
  // the comparison.
  QImage mask(image.size(), QImage::Format_Mono);
  mask.fill(0);
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (IsMarkBox(image.pixel(x, y))) mask.setPixel(x, y, 1);
    }
  }
  return mask;
}

}  // namespace

// QtTest calls init before and cleanup after each test function, and for a test with a _data slot
// around each of its rows, so every row starts with a new document and window. A typical test
// calls shape, fillTable and fillTrendList in that order, runs the chart command with the clicks
// as a callback, and then checks the form, the document and the messages kept by the seam.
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
  void marksDrawTheirOwnTexts();
  void copyPutsTheChartOnTheClipboard_data();
  void copyPutsTheChartOnTheClipboard();
  void marksFollowPagingAndResizing();
  void keyboardPages_data();
  void keyboardPages();
  void keysForMarksAndCopy();
  void saveDialog();
  void savePicture_data();
  void savePicture();
  void saveIntoAMissingFolder();
  void picturesCarryTheTitle();
  void extremeValues_data();
  void extremeValues();
  void band_data();
  void band();
  void bandKeptAcrossPagingAndShowings();
  void axisLabels_data();
  void axisLabels();
  void titleNamesTheSeries_data();
  void titleNamesTheSeries();

 private:
  // N observations, m series, lead period L; the table's shape follows.
  void shape(int rows, int series, int lead);
  // Call it after shape, since it walks the table's present size. It formats with the document's
  // decimal separator, so a test that changes the separators must do so first.
  void fillTable();
  // Appends one block of N + L values per series and does not clear the list, so it may be called
  // once for a document. It also needs shape first.
  void fillTrendList();
  // Bounds for the first `completed` series of the last calculation, made
  // with N = `rows` and L = `lead`: series s has lower −s·1000 − k and upper
  // s·1000 + k at step k.
  void fillBounds(int completed, int rows, int lead);
  // The first vertical axis of the chart; null if there is none or it is not a value axis.
  QValueAxis* axisY() const;
  bool runChartCommand(const std::function<void()>& whileShown = {});
  void clickAll(const QString& clicks);

  // Members are destroyed from the last to the first, so the form goes before the document and the
  // seam, the same order cleanup uses.
  std::unique_ptr<PictureDialogSeam> seam_;
  std::unique_ptr<vega::Document> document_;
  // Not renewed by init: the same object is handed to the form of every test.
  RecentFolder recentFolder_;
  std::unique_ptr<TForm4> form_;
};

void ChartTest::init() {
  FailOnPaintingWarnings();
  seam_ = std::make_unique<PictureDialogSeam>();
  document_ = std::make_unique<vega::Document>();
  // The form is built from the document, so the document has to exist by now; cleanup takes them
  // down in the opposite order.
  form_ = std::make_unique<TForm4>(*document_, recentFolder_);
}

void ChartTest::cleanup() {
  form_.reset();
  document_.reset();
  seam_.reset();
  // The locale belongs to the whole process and marksStayOnAcrossPagingAndShowings changes it.
  // Resetting it here also covers the ways out of that test by a skip or a failure.
  std::setlocale(LC_ALL, "C");
}

void ChartTest::shape(int rows, int series, int lead) {
  // The parameters and the table keep their sizes separately, so both are set here.
  // trendPointCounts later changes the table alone to put them out of step.
  document_->SetDataRows(rows);
  document_->SetSeriesCount(series);
  document_->SetLeadPeriod(lead);
  vega::DocumentState::Table(*document_).ApplyShape(rows, series);
}

void ChartTest::fillTable() {
  vega::DataTable& table = vega::DocumentState::Table(*document_);
  // Both loops start at 1: column 0 holds the row labels and row 0 the series titles, which
  // axisLabels and titleNamesTheSeries fill themselves.
  for (int c = 1; c < table.ColCount(); ++c) {
    for (int r = 1; r < table.RowCount(); ++r) table.SetCell(c, r, vega::FormatGeneral(CellValue(c, r), document_->Separators().decimal));
  }
}

void ChartTest::fillTrendList() {
  const vega::TableParameters& p = document_->Parameters();
  for (int s = 1; s <= p.SeriesCount(); ++s) {
    // The block length comes from the parameters, not from the table. With N = 4, L = 2 and 3
    // series the list gets 18 entries, and the block of series 2 starts at index 6 with 201.
    for (int j = 0; j < p.DataRows() + p.LeadPeriod(); ++j) {
      vega::DocumentState::ForecastList(*document_).push_back(vega::FormatGeneral(TrendValue(s, j), document_->Separators().decimal));
    }
  }
}

void ChartTest::fillBounds(int completed, int rows, int lead) {
  std::vector<vega::SeriesForecast>& forecasts = vega::DocumentState::LastForecasts(*document_);
  // Earlier bounds are dropped, so the number of entries is exactly `completed`; a series beyond
  // it has no entry at all.
  forecasts.clear();
  for (int s = 1; s <= completed; ++s) {
    vega::SeriesForecast series;
    for (int k = 1; k <= lead; ++k) {
      vega::ForecastRow row;
      // The position on the x axis is stored in the row and counts from the N of the calculation.
      // For s = 2, N = 4 and L = 2 the rows are t = 5 with bounds ∓2001 and t = 6 with bounds
      // ∓2002.
      row.t = rows + k;
      row.k = k;
      row.lower = static_cast<float>(-1000 * s - k);
      row.upper = static_cast<float>(1000 * s + k);
      series.rows.push_back(row);
    }
    forecasts.push_back(series);
  }
}

QValueAxis* ChartTest::axisY() const {
  return qobject_cast<QValueAxis*>(form_->Chart1->chart()->axes(Qt::Vertical).value(0));
}

// Runs the chart command; once the window is up and active, `whileShown`
// runs, then the window is closed as its user would close it. Tells whether
// the window came up and became active.
bool ChartTest::runChartCommand(const std::function<void()>& whileShown) {
  // When the command refuses to show the chart the form stays hidden, the isVisible test below is
  // false and there is no waiting for an activation that would not come.
  form_->RgraphExecute();
  const bool active = form_->isVisible() && QTest::qWaitForWindowActive(form_.get());
  // QVERIFY and QCOMPARE normally leave only the function they stand in. One failing inside the
  // callback marks the test as failed, but the close below and the rest of the test still run.
  if (active && whileShown) whileShown();
  // Closing hides the window and keeps the form, so callers can read its controls afterwards and
  // show it again. What only holds while it is open must be stored in a local by the callback.
  form_->close();
  return active;
}

// "N" clicks the next button, "P" the previous one.
void ChartTest::clickAll(const QString& clicks) {
  for (const QChar click : clicks) (click == QLatin1Char('N') ? form_->ToolButton2 : form_->ToolButton1)->click();
}

// The tool buttons by their numbers; the number 4 is not used.
enum class Button { kPrevious = 1, kNext = 2, kMarks = 3, kCopy = 5, kSave = 6, kBounds = 7 };

// The hint is a short and a long text with a bar between them, and the tool tip is the short one:
// "Назад|Предыдущий график" gives "Назад".
void ChartTest::buttonHints_data() {
  QTest::addColumn<Button>("button");
  QTest::addColumn<QString>("hint");
  QTest::addColumn<QString>("toolTip");
  QTest::newRow("previous") << Button::kPrevious << "Назад|Предыдущий график" << "Назад";
  QTest::newRow("next") << Button::kNext << "Вперёд|Следующий график" << "Вперёд";
  QTest::newRow("marks") << Button::kMarks << "значения на графике|Показ/Скрытие значений на графике"
                         << "значения на графике";
  QTest::newRow("copy") << Button::kCopy << "Копирование|Копирование графика в буфер обмена" << "Копирование";
  QTest::newRow("save") << Button::kSave << "Сохранить|Сохранение графика в файл" << "Сохранить";
  QTest::newRow("bounds") << Button::kBounds << "Границы|Показ/Скрытие границ прогноза" << "Границы";
}

void ChartTest::buttonHints() {
  QFETCH(Button, button);
  QFETCH(QString, hint);
  QFETCH(QString, toolTip);
  const QMap<Button, const QToolButton*> buttons = {{Button::kPrevious, form_->ToolButton1},
                                                    {Button::kNext, form_->ToolButton2},
                                                    {Button::kMarks, form_->ToolButton3},
                                                    {Button::kCopy, form_->ToolButton5},
                                                    {Button::kSave, form_->ToolButton6},
                                                    {Button::kBounds, form_->ToolButton7}};
  // Reading a const QMap gives a default value for a missing key, here a null pointer, so each
  // button used in a data row needs its entry in the map above.
  QCOMPARE(buttons[button]->property(kHintProperty).toString(), hint);
  QCOMPARE(buttons[button]->toolTip(), toolTip);
}

void ChartTest::chartWithoutUsableFirstPage_data() {
  QTest::addColumn<bool>("calculated");
  QTest::addColumn<QString>("firstSeriesCell");
  // This row leaves the trend list empty while the table is good; the two rows below have a full
  // list and spoil one cell of the table.
  QTest::newRow("before any calculation") << false << "";
  QTest::newRow("empty cell in the first series") << true << "";
  // The text starts with a digit, so the row checks that the whole cell has to be a number and not
  // just its beginning.
  QTest::newRow("letters in the first series") << true << "1x";
}

void ChartTest::chartWithoutUsableFirstPage() {
  QFETCH(bool, calculated);
  QFETCH(QString, firstSeriesCell);
  shape(4, 3, 2);
  fillTable();
  if (calculated) {
    fillTrendList();
    // Column 1, row 3: the cell belongs to the first series, which is the page the command opens
    // with.
    document_->Type(1, 3, ToCp1251(firstSeriesCell));
  }
  // The page and the button are put in a state the command has to undo. Starting from page 0 and a
  // disabled button, the last two checks would pass even if the refused command changed nothing.
  document_->SetChartPage(2);
  form_->ToolButton1->setEnabled(true);

  // False here means that the window did not come up; the refusal itself is checked through the
  // recorded message.
  QVERIFY(!runChartCommand());

  QCOMPARE(seam_->messages.size(), 1);
  QCOMPARE(seam_->messages[0].text, kInputError);
  QCOMPARE(seam_->messages[0].caption, QStringLiteral("Ошибка"));
  QCOMPARE(seam_->messages[0].icon, QMessageBox::Critical);
  QCOMPARE(document_->ChartPageIndex(), 0);
  QVERIFY(!form_->ToolButton1->isEnabled());
}

void ChartTest::oneSeries() {
  shape(4, 1, 2);
  fillTable();
  fillTrendList();

  QVERIFY(runChartCommand());

  QVERIFY(seam_->messages.isEmpty());
  // With a single series the first page is also the last, so neither button has anywhere to go.
  QVERIFY(!form_->ToolButton1->isEnabled());
  QVERIFY(!form_->ToolButton2->isEnabled());
  QCOMPARE(form_->Panel1->text(), kDesignTitle);
  QCOMPARE(form_->Series1->count(), 4);
  QCOMPARE(form_->Series2->count(), 6);
  // Index 3 is position 4, as positions count from 1: the point is (4, 14). The last trend point
  // below is (6, 106), two positions further because L = 2.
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
  // The buttons change only at the two ends: next alone is enabled until the last page is reached,
  // then previous alone until the first. So page 1 has previous disabled after "N" but enabled
  // after "NNP".
  QTest::newRow("next") << "N" << kPageTitle.arg(2) << false << true << 1;
  QTest::newRow("next next") << "NN" << kPageTitle.arg(3) << true << false << 2;
  QTest::newRow("next next previous") << "NNP" << kPageTitle.arg(2) << true << false << 1;
  // Paging back to the first series writes the page title with one space; only the chart command
  // brings back the design title.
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
  QCOMPARE(document_->ChartPageIndex(), page);
  QCOMPARE(form_->Series1->count(), 4);
  // Pages count from 0 and table columns from 1, hence page + 1. On page 2 the first points are
  // (1, 31) for the table and (1, 301) for the trend.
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
    // Kept while the window is open, to prove that it really stood on the third series before the
    // second showing resets it.
    pagedTitle = form_->Panel1->text();
  }));
  QCOMPARE(pagedTitle, kPageTitle.arg(3));

  QString shownTitle;
  QVERIFY(runChartCommand([&] { shownTitle = form_->Panel1->text(); }));

  QCOMPARE(shownTitle, kDesignTitle);
  // Read once more after closing: the title is still the design title and closing did not change
  // it.
  QCOMPARE(form_->Panel1->text(), kDesignTitle);
  QCOMPARE(document_->ChartPageIndex(), 0);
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
  // The table has n = 5 data rows while N = 4 and L = 2, so 7 trend points are taken from blocks
  // of 6. The seventh is the first value of series 2, 201.
  QTest::newRow("first page") << "" << 5 << 7 << TrendValue(2, 0);
  // Paging takes N + L = 6 points from index 6 on, exactly the block of series 2, which ends with
  // 206.
  QTest::newRow("second page") << "N" << 5 << 6 << TrendValue(2, 5);
}

void ChartTest::trendPointCounts() {
  QFETCH(QString, clicks);
  QFETCH(int, actualPoints);
  QFETCH(int, trendPoints);
  QFETCH(double, lastTrendValue);
  shape(4, 3, 2);
  // The row count includes the title row, so 6 means 5 data rows. It is set before fillTable so
  // that the extra row gets values too, and N stays 4 in the parameters.
  vega::DocumentState::Table(*document_).SetRowCount(6);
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
  if (!badCell.isEmpty()) document_->Type(2, 3, ToCp1251(badCell));
  // Changed after the list was filled, so the list keeps the blocks of L = 2 while paging counts
  // with the new length. In the first row the value is the same and nothing moves.
  document_->SetLeadPeriod(leadAfterCalculation);
  bool openAfterError = false;

  QVERIFY(runChartCommand([&] {
    form_->ToolButton2->click();
    openAfterError = form_->isVisible();
    QCOMPARE(form_->Series1->count(), actualPoints);
    QCOMPARE(form_->Series2->count(), trendPoints);
    // The points before the failing one, as they are.
    for (int r = 0; r < actualPoints; ++r) QCOMPARE(form_->Series1->at(r), QPointF(r + 1, CellValue(2, r + 1)));
    for (int j = 0; j < trendPoints; ++j) {
      // The 7 is N + L for the second data row, 4 + 3, where the block is now sought; the first
      // value there is 202, not 201. The first row expects no trend points and skips the loop.
      QCOMPARE(form_->Series2->at(j).y(), QString::fromStdString(document_->ForecastList()[size_t(7 + j)]).toDouble());
    }
    // The axis has to fit the points that were read, even though the page failed: up to 22 in the
    // first row and 24 in the second.
    QVERIFY(axisY()->max() >= form_->Series1->at(actualPoints - 1).y());
    // Paging goes on from the failed page.
    form_->ToolButton1->click();
  }));

  QVERIFY(openAfterError);
  QCOMPARE(seam_->messages.size(), 1);
  QCOMPARE(seam_->messages[0].text, message);
  QCOMPARE(seam_->messages[0].caption, QStringLiteral("ВЕГА"));
  QCOMPARE(seam_->messages[0].icon, QMessageBox::Critical);
  // The one-space title shows that the first page was reached by the previous button and not by a
  // new chart command.
  QCOMPARE(form_->Panel1->text(), kPageTitle.arg(1));
  QCOMPARE(document_->ChartPageIndex(), 0);
  QVERIFY(!form_->ToolButton1->isEnabled());
  QVERIFY(form_->ToolButton2->isEnabled());
}

void ChartTest::markText_data() {
  QTest::addColumn<double>("value");
  QTest::addColumn<QChar>("decimal");
  QTest::addColumn<QString>("grouping");
  QTest::addColumn<QString>("text");
  // The narrow no-break space is one character here but several bytes in UTF-8, which is why the
  // grouping is passed on as a string.
  const QString narrowSpace(QChar(0x202F));
  QTest::newRow("point, comma grouping") << 1234.5678 << QChar('.') << "," << "1,234.568";
  QTest::newRow("comma, narrow space grouping") << 1234.5678 << QChar(',') << narrowSpace << "1\u202F234,568";
  // An empty grouping joins the digits. Three decimals are kept at most and the last is rounded:
  // .5678 becomes .568.
  QTest::newRow("no grouping") << 1234.5678 << QChar('.') << "" << "1234.568";
  QTest::newRow("negative millions") << -1234567.25 << QChar('.') << "," << "-1,234,567.25";
  QTest::newRow("three digits") << 999.0 << QChar('.') << "," << "999";
  // Rounding comes before grouping: 999.9996 becomes 1000 and only then gets its separator.
  // Grouping the unrounded digits would give "1000".
  QTest::newRow("rounds up into a new group") << 999.9996 << QChar('.') << "," << "1,000";
  // The value rounds to zero and must then lose its minus sign as well, so the mark does not read
  // "-0".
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
  // setlocale returns null when the system does not have the locale, and leaves the current one in
  // force.
  if (std::setlocale(LC_ALL, locale.constData()) == nullptr) {
    // CI installs every locale of this table: a skipped row there would
    // hide the grouping it checks.
    if (qEnvironmentVariable("CI") == QLatin1String("true")) QFAIL("locale not installed");
    QSKIP("locale not installed");
  }
  // localeconv describes the locale in force, so the separators must be taken before the next line
  // puts number formatting back to "C". They must also be set before fillTable and fillTrendList,
  // which write their texts with them.
  vega::DocumentState::Separators(*document_) = vega::LocaleSeparatorsOf(*std::localeconv());
  std::setlocale(LC_NUMERIC, "C");
  shape(3, 2, 1);
  fillTable();
  fillTrendList();
  const std::string value = "1234" + std::string(1, document_->Separators().decimal) + "5678";
  document_->Type(1, 1, value);
  // Both series start with the same value, so the first mark can be compared with one expected
  // text on the second page and again on the first page of the next showing.
  document_->Type(2, 1, value);
  QStringList firstMarks;
  int boxPixelsOn = 0;
  int boxPixelsOff = 0;

  QVERIFY(runChartCommand([&] {
    boxPixelsOff = CountPixels(form_->Chart1->grab().toImage(), IsMarkBox);
    // The marks are switched on for the first page and looked at on the second, so a switch that
    // lasts for one page only would be noticed.
    form_->ToolButton3->click();
    form_->ToolButton2->click();
    firstMarks = form_->Series1Marks->texts();
    boxPixelsOn = CountPixels(form_->Chart1->grab().toImage(), IsMarkBox);
  }));
  // No click this time: marks visible after this showing can only come from the switch left on
  // before.
  QVERIFY(runChartCommand());

  QCOMPARE(boxPixelsOff, 0);
  QVERIFY(boxPixelsOn > 0);
  QVERIFY(form_->Series1Marks->isVisible());
  QVERIFY(form_->Series2Marks->isVisible());
  QCOMPARE(firstMarks.value(0), mark);
  QCOMPARE(form_->Series1Marks->texts().value(0), mark);
  // 101 is the first trend value of series 1, so the marks belong to the first page again and are
  // not left over from the second, which would give 201.
  QCOMPARE(form_->Series2Marks->texts().value(0), QStringLiteral("101"));
}

// On the screen the marks draw glyphs laid out once per page; each must
// show what a plain drawing of its text shows (as in an SVG file).
void ChartTest::marksDrawTheirOwnTexts() {
  shape(6, 1, 2);
  fillTable();
  fillTrendList();
  // The texts differ in length and digits, so a mark drawn with another one's glyphs would move
  // dark pixels.
  const QStringList values = {"7", "1234.5", "-0.25", "98765", "3.125", "40"};
  for (int r = 1; r <= 6; ++r) document_->Type(1, r, ToCp1251(values[r - 1]));
  QImage asGlyphs;
  QImage asText;

  QVERIFY(runChartCommand([&] {
    form_->ToolButton3->click();
    ValueMarks* marks = form_->Series1Marks;
    const QSize size = form_->Chart1->chart()->size().toSize();
    // Both images have the chart's size and a white ground, so they can be compared pixel by pixel
    // at the same coordinates.
    asGlyphs = QImage(size, QImage::Format_ARGB32_Premultiplied);
    asGlyphs.fill(Qt::white);
    QPainter glyphPainter(&asGlyphs);
    marks->paint(&glyphPainter, nullptr, nullptr);
    glyphPainter.end();
    // A picture records the text as text; played into an image it is drawn
    // by the text's own layout.
    QPicture picture;
    QPainter textPainter(&picture);
    marks->paint(&textPainter, nullptr, nullptr);
    // The recording is complete only after end(); it has to come before the picture is played into
    // the image below.
    textPainter.end();
    asText = QImage(size, QImage::Format_ARGB32_Premultiplied);
    asText.fill(Qt::white);
    QPainter player(&asText);
    player.drawPicture(0, 0, picture);
  }));

  QCOMPARE(form_->Series1Marks->texts().mid(0, 2), (QStringList{"7", "1234.5"}));
  const int textPixels = CountPixels(asText, IsDark);
  QVERIFY(textPixels > 0);
  int differing = 0;
  for (int y = 0; y < asText.height(); ++y) {
    // Pixels are compared as dark or not dark, so small differences in the shade of an edge do not
    // count.
    for (int x = 0; x < asText.width(); ++x) differing += IsDark(asText.pixel(x, y)) != IsDark(asGlyphs.pixel(x, y));
  }
  // Fewer than one in twenty may differ: with 1000 dark pixels 49 pass and 50 fail. The check
  // above makes sure that there is text to compare at all.
  QVERIFY2(differing * 20 < textPixels, qPrintable(QStringLiteral("%1 of %2 dark pixels differ").arg(differing).arg(textPixels)));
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
  // Emptied first, so a picture left by an earlier test cannot pass for this one.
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
  // Compares two booleans, so it fails both when shown marks are missing from the picture and when
  // hidden marks appear in it.
  QCOMPARE(CountPixels(picture, IsMarkBox) > 0, marksOn);
}

// The marks are drawn once and then copied: a new page and a new size draw
// them anew.
void ChartTest::marksFollowPagingAndResizing() {
  shape(4, 2, 2);
  fillTable();
  fillTrendList();
  QImage first;
  QImage paged;
  QImage again;
  QImage resized;

  QVERIFY(runChartCommand([&] {
    form_->ToolButton3->click();
    first = MarkBoxMask(form_->Chart1->grab().toImage());
    form_->ToolButton2->click();
    paged = MarkBoxMask(form_->Chart1->grab().toImage());
    // Grabbed a second time with nothing changed in between; it must equal the first grab of this
    // page, so copying the stored drawing loses and shifts nothing.
    again = MarkBoxMask(form_->Chart1->grab().toImage());
    form_->resize(form_->width() + 100, form_->height());
    // Lets pending resize and layout events be handled, so the next grab shows the chart at its
    // new width.
    QApplication::processEvents();
    // Cut to the size of the first mask, because images of different sizes are unequal in any case
    // and the last check would then pass without a mark having moved.
    resized = MarkBoxMask(form_->Chart1->grab().toImage().copy(QRect(QPoint(), first.size())));
  }));

  QImage empty(first.size(), QImage::Format_Mono);
  empty.fill(0);
  // Without boxes in the first grab the comparisons that follow would prove nothing.
  QVERIFY(first != empty);
  QVERIFY(paged != first);
  QCOMPARE(again, paged);
  QVERIFY(resized != paged);
}

// Keys act as the buttons do, whichever control has the focus; a key of a
// disabled button does nothing. "R" Right, "L" Left, "D" Page Down, "U"
// Page Up.
void ChartTest::keyboardPages_data() {
  QTest::addColumn<QString>("focus");
  QTest::addColumn<QString>("keys");
  QTest::addColumn<QString>("title");
  QTest::addColumn<bool>("previousEnabled");
  QTest::addColumn<bool>("nextEnabled");
  QTest::addColumn<int>("page");
  for (const QString focus : {"chart", "button"}) {
    // The explicit reference in the return type lets the values after the call go into the row
    // just added to the table. The focus name is already in it as the first column.
    const auto row = [&](const char* name) -> QTestData& { return QTest::newRow(qPrintable(focus + ": " + name)) << focus; };
    row("right") << "R" << kPageTitle.arg(2) << false << true << 1;
    row("page down twice") << "DD" << kPageTitle.arg(3) << true << false << 2;
    row("right past the last page") << "RRR" << kPageTitle.arg(3) << true << false << 2;
    row("right right left") << "RRL" << kPageTitle.arg(2) << true << false << 1;
    row("down down up up") << "DDUU" << kPageTitle.arg(1) << false << true << 0;
    row("left on the first page") << "L" << kDesignTitle << false << true << 0;
    row("page up on the first page") << "U" << kDesignTitle << false << true << 0;
    // One step right does not reach the last of three pages, so previous is still disabled and the
    // left key changes nothing: the page stays 1.
    row("left before the sweep ends") << "RL" << kPageTitle.arg(2) << false << true << 1;
  }
}

void ChartTest::keyboardPages() {
  QFETCH(QString, focus);
  QFETCH(QString, keys);
  QFETCH(QString, title);
  QFETCH(bool, previousEnabled);
  QFETCH(bool, nextEnabled);
  QFETCH(int, page);
  shape(4, 3, 2);
  fillTable();
  fillTrendList();
  const QHash<QChar, Qt::Key> kKeys = {
      {'R', Qt::Key_Right}, {'L', Qt::Key_Left}, {'D', Qt::Key_PageDown}, {'U', Qt::Key_PageUp}};

  QVERIFY(runChartCommand([&] {
    // The button given the focus is next, the one that gets disabled when the last page is
    // reached.
    QWidget* target = focus == QLatin1String("chart") ? static_cast<QWidget*>(form_->Chart1) : form_->ToolButton2;
    target->setFocus();
    // The focus widget is asked for again before each key, because Qt takes the focus from a
    // widget that becomes disabled, and the keys must go where a user's would.
    for (const QChar key : keys) QTest::keyClick(QApplication::focusWidget(), kKeys.value(key));
  }));

  QVERIFY(seam_->messages.isEmpty());
  QCOMPARE(form_->Panel1->text(), title);
  QCOMPARE(form_->ToolButton1->isEnabled(), previousEnabled);
  QCOMPARE(form_->ToolButton2->isEnabled(), nextEnabled);
  QCOMPARE(document_->ChartPageIndex(), page);
  QCOMPARE(form_->Series1->at(0), QPointF(1, CellValue(page + 1, 1)));
}

void ChartTest::keysForMarksAndCopy() {
  shape(4, 2, 2);
  fillTable();
  fillTrendList();
  QGuiApplication::clipboard()->clear();
  // Both flags start with the value that fails, so the checks cannot pass on a callback that did
  // not run.
  bool marksAfterA = false;
  bool marksAfterAA = true;

  QVERIFY(runChartCommand([&] {
    form_->Chart1->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A);
    marksAfterA = form_->Series1Marks->isVisible() && form_->Series2Marks->isVisible();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A);
    // Joined by "or", while the line for the first key uses "and": one key press must show both
    // sets of marks and the next must hide both.
    marksAfterAA = form_->Series1Marks->isVisible() || form_->Series2Marks->isVisible();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::ControlModifier);
  }));

  QVERIFY(marksAfterA);
  QVERIFY(!marksAfterAA);
  const QImage picture = QGuiApplication::clipboard()->image();
  QCOMPARE(picture.size(), form_->size());
  QVERIFY(CountPixels(picture, IsRed) > 0);
}

void ChartTest::saveDialog() {
  shape(4, 2, 2);
  fillTable();
  fillTrendList();
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("first.png"));

  QVERIFY(runChartCommand([&] {
    form_->ToolButton6->click();  // cancelled
    // The answer was empty for the first click, which made it a cancelled dialog. The two clicks
    // that follow save to the same path.
    seam_->answer = path;
    form_->ToolButton6->click();
    form_->ToolButton6->click();
  }));

  QVERIFY(seam_->messages.isEmpty());
  QCOMPARE(seam_->titles, QStringList(3, kSaveTitle));
  QCOMPARE(seam_->filters, kPictureFilters);
  // The first proposal, then the last name chosen.
  QCOMPARE(seam_->proposed, (QStringList{"График.png", "График.png", "first.png"}));
  // A single file: the cancelled dialog wrote nothing and the third click replaced the picture of
  // the second.
  QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"first.png"});
}

void ChartTest::savePicture_data() {
  QTest::addColumn<int>("filter");
  QTest::addColumn<bool>("marksOn");
  QTest::addColumn<int>("scale");  // 0: SVG
  QTest::newRow("PNG") << 0 << false << 1;
  QTest::newRow("PNG, twice as large") << 1 << false << 2;
  QTest::newRow("PNG with marks") << 0 << true << 1;
  QTest::newRow("SVG") << 2 << false << 0;
  QTest::newRow("SVG with marks") << 2 << true << 0;
}

// The filter decides the format, whatever the name's suffix.
void ChartTest::savePicture() {
  QFETCH(int, filter);
  QFETCH(bool, marksOn);
  QFETCH(int, scale);
  shape(3, 2, 1);
  fillTable();
  fillTrendList();
  // Its mark reads "1234.568", a text the values of fillTable do not produce, so finding it in the
  // SVG shows that the marks were drawn.
  document_->Type(1, 1, "1234.5678");
  QTemporaryDir dir;
  // The suffix names no picture format, which leaves the filter as the one thing that can decide.
  seam_->answer = dir.filePath(QStringLiteral("chart.picture"));
  seam_->filter = kPictureFilters.at(filter);
  QSize windowSize;

  QVERIFY(runChartCommand([&] {
    if (marksOn) form_->ToolButton3->click();
    form_->ToolButton6->click();
    windowSize = form_->size();
  }));

  QVERIFY(seam_->messages.isEmpty());
  const QByteArray bytes = ReadAll(seam_->answer);
  QVERIFY(!bytes.isEmpty());
  if (scale > 0) {
    // The format is named, so data of another kind gives a null image and fails the size check.
    const QImage picture = QImage::fromData(bytes, "PNG");
    // The scale applies to the window's size: a window of 600 by 400 gives 1200 by 800 with the
    // second filter.
    QCOMPARE(picture.size(), windowSize * scale);
    QVERIFY(CountPixels(picture, IsRed) > 0);
    QVERIFY(CountPixels(picture, IsBlue) > 0);
    QCOMPARE(CountPixels(picture, IsMarkBox) > 0, marksOn);
  } else {
    const QSvgRenderer renderer(bytes);
    QVERIFY(renderer.isValid());
    // A drawing keeps the window's size in its view box, with the origin at zero.
    QCOMPARE(renderer.viewBox(), QRect(QPoint(), windowSize));
    const QStringList texts = SvgTexts(bytes);
    QVERIFY(texts.contains(QStringLiteral("График прогноза")));
    QVERIFY(texts.contains(QStringLiteral("Фактические значения")));
    // Marks stay text in a drawing.
    QCOMPARE(texts.contains(QStringLiteral("1234.568")), marksOn);
  }
}

void ChartTest::saveIntoAMissingFolder() {
  shape(3, 1, 1);
  fillTable();
  fillTrendList();
  QTemporaryDir dir;
  // The temporary folder exists but its subfolder is not created, so opening the file fails.
  seam_->answer = dir.filePath(QStringLiteral("missing/chart.png"));

  QVERIFY(runChartCommand([&] { form_->ToolButton6->click(); }));

  QCOMPARE(seam_->messages.size(), 1);
  QCOMPARE(seam_->messages[0].text, "Cannot create file " + QDir::toNativeSeparators(seam_->answer) + ".");
  QCOMPARE(seam_->messages[0].caption, QStringLiteral("ВЕГА"));
  QVERIFY(!QFileInfo::exists(seam_->answer));
}

// Copied and saved pictures show the title panel's caption above the chart.
void ChartTest::picturesCarryTheTitle() {
  shape(4, 2, 2);
  fillTable();
  fillTrendList();
  QTemporaryDir dir;
  seam_->answer = dir.filePath(QStringLiteral("chart.svg"));
  seam_->filter = kPictureFilters.at(2);
  QImage firstPage;
  QImage secondPage;
  int titleHeight = 0;

  QVERIFY(runChartCommand([&] {
    // Taken while the window is open and laid out; the height tells where in the picture the title
    // ends and the chart begins.
    titleHeight = form_->Panel1->height();
    form_->ToolButton5->click();
    firstPage = QGuiApplication::clipboard()->image();
    form_->ToolButton2->click();
    form_->ToolButton5->click();
    secondPage = QGuiApplication::clipboard()->image();
    form_->ToolButton6->click();
  }));

  QVERIFY(titleHeight > 0);
  const QImage firstTitle = Rows(firstPage, 0, titleHeight);
  QVERIFY(CountPixels(firstTitle, IsDark) > 0);
  // The strip holds the title's dark text and none of the chart's lines, so the title stands above
  // the chart and not over it.
  QCOMPARE(CountPixels(firstTitle, IsRed) + CountPixels(firstTitle, IsBlue), 0);
  QVERIFY(firstTitle != Rows(secondPage, 0, titleHeight));
  QVERIFY(CountPixels(Rows(firstPage, titleHeight, firstPage.height() - titleHeight), IsRed) > 0);
  // A drawing writes a text run by run of one script.
  QVERIFY(SvgTexts(ReadAll(seam_->answer)).join(QString()).startsWith(kPageTitle.arg(2)));
}

// Spans no power of ten can cut, too wide, too narrow or none, still get
// finite axes that hold the points.
void ChartTest::extremeValues_data() {
  QTest::addColumn<QString>("low");
  QTest::addColumn<QString>("high");
  // The difference is 2E308, more than a double can hold, so computing the span directly gives
  // infinity.
  QTest::newRow("span beyond the largest double") << "-1E308" << "1E308";
  // Half of this value already rounds to zero, so a step made by dividing the span would vanish.
  QTest::newRow("span of the smallest double") << "0" << "4.9E-324";
  // The two are neighbouring doubles: an axis step much smaller than their distance is lost when
  // added to either of them.
  QTest::newRow("one step of a large value") << "1E300" << "1.0000000000000001E300";
  QTest::newRow("flat line of zeros") << "0" << "0";
  // There is no finite value above this one, so the upper end has to be the value itself and the
  // axis gets its width below it.
  QTest::newRow("flat line of the largest double") << "1.7976931348623157E308" << "1.7976931348623157E308";
}

void ChartTest::extremeValues() {
  QFETCH(QString, low);
  QFETCH(QString, high);
  shape(2, 1, 1);
  document_->Type(1, 1, ToCp1251(low));
  document_->Type(1, 2, ToCp1251(high));
  // N = 2 and L = 1 need three trend values. They are the low one and then the high one twice, so
  // both lines span the same range.
  for (int j = 0; j < 3; ++j) vega::DocumentState::ForecastList(*document_).push_back(ToCp1251(j == 0 ? low : high));

  QVERIFY(runChartCommand());

  QVERIFY(seam_->messages.isEmpty());
  QVERIFY(std::isfinite(axisY()->min()) && std::isfinite(axisY()->max()));
  // Must hold for the flat lines too, where the points alone would give an axis of zero height.
  QVERIFY(axisY()->min() < axisY()->max());
  QVERIFY(axisY()->min() <= low.toDouble());
  QVERIFY(axisY()->max() >= high.toDouble());
}

void ChartTest::band_data() {
  QTest::addColumn<int>("completed");
  QTest::addColumn<int>("boundsRows");  // N of the calculation
  QTest::addColumn<QString>("clicks");
  QTest::addColumn<bool>("bandShown");
  QTest::newRow("first series") << 2 << 4 << "" << true;
  QTest::newRow("second series") << 2 << 4 << "N" << true;
  // The calculation had N = 3 and the document now has 4. The band must keep the positions stored
  // with the bounds, 4 and 5, and not move to 5 and 6.
  QTest::newRow("N changed after the calculation") << 2 << 3 << "N" << true;
  // Only series 1 has bounds here, so on the second page the switch is on but there is nothing to
  // show.
  QTest::newRow("second series did not complete") << 1 << 4 << "N" << false;
  QTest::newRow("back on a completed series") << 1 << 4 << "NP" << true;
  QTest::newRow("no calculation completed") << 0 << 4 << "" << false;
}

void ChartTest::band() {
  QFETCH(int, completed);
  QFETCH(int, boundsRows);
  QFETCH(QString, clicks);
  QFETCH(bool, bandShown);
  shape(4, 2, 2);
  fillTable();
  fillTrendList();
  fillBounds(completed, boundsRows, 2);
  bool hiddenAtFirst = false;
  qreal maxWhileHidden = 0;
  qreal minWhileHidden = 0;

  QVERIFY(runChartCommand([&] {
    clickAll(clicks);
    hiddenAtFirst = !form_->Series3->isVisible();
    maxWhileHidden = axisY()->max();
    minWhileHidden = axisY()->min();
    form_->ToolButton7->click();
  }));

  QVERIFY(seam_->messages.isEmpty());
  QVERIFY(hiddenAtFirst);
  // The lines reach 206 at most while the bounds start at 1001, so a limit of 1000 tells an axis
  // fitted to the lines from one fitted to the band.
  QVERIFY(maxWhileHidden < 1000);
  QVERIFY(minWhileHidden > -1000);
  QCOMPARE(form_->Series3->isVisible(), bandShown);
  QCOMPARE(form_->Series3->name(), QStringLiteral("Границы прогноза"));
  const QList<QLegendMarker*> markers = form_->Chart1->chart()->legend()->markers(form_->Series3);
  QCOMPARE(markers.size(), 1);
  // The legend entry must follow the band, or the legend would name something the chart does not
  // show.
  QCOMPARE(markers[0]->isVisible(), bandShown);
  if (!bandShown) {
    // Switching on a band that has no bounds must leave the axis exactly as it was.
    QCOMPARE(axisY()->max(), maxWhileHidden);
    return;
  }
  const int s = document_->ChartPageIndex() + 1;
  // For the second series with N = 3 the lower points are (4, -2001) and (5, -2002), and the upper
  // ones mirror them.
  const QList<QPointF> lower = {QPointF(boundsRows + 1, -1000 * s - 1), QPointF(boundsRows + 2, -1000 * s - 2)};
  const QList<QPointF> upper = {QPointF(boundsRows + 1, 1000 * s + 1), QPointF(boundsRows + 2, 1000 * s + 2)};
  QCOMPARE(form_->Series3->lowerSeries()->points(), lower);
  QCOMPARE(form_->Series3->upperSeries()->points(), upper);
  QVERIFY(axisY()->min() <= -1000 * s - 2);
  QVERIFY(axisY()->max() >= 1000 * s + 2);
  // grab() renders the widget anew, so it also works here, after the window has been closed.
  const QImage picture = form_->Chart1->grab().toImage();
  QVERIFY(CountPixels(picture, [](QRgb c) { return c == qRgb(173, 216, 230); }) > 0);
}

// As the marks: the switch holds across paging and showings, and hiding
// brings the axis back to the lines.
void ChartTest::bandKeptAcrossPagingAndShowings() {
  shape(4, 2, 2);
  fillTable();
  fillTrendList();
  fillBounds(2, 4, 2);
  bool shownAfterPaging = false;

  QVERIFY(runChartCommand([&] {
    form_->ToolButton7->click();
    form_->ToolButton2->click();
    shownAfterPaging = form_->Series3->isVisible();
  }));
  QVERIFY(shownAfterPaging);
  QVERIFY(runChartCommand());
  QVERIFY(form_->Series3->isVisible());
  // Position 5 is N + 1 and 1001 is the first upper bound of series 1, so the band belongs to the
  // first page and not to the second, which was shown last.
  QCOMPARE(form_->Series3->upperSeries()->at(0), QPointF(5, 1001));

  QVERIFY(runChartCommand([&] { form_->ToolButton7->click(); }));
  QVERIFY(!form_->Series3->isVisible());
  QVERIFY(axisY()->max() < 1000);
}


// The x axis shows the table's labels, forecast positions included: the
// first position and then every step-th, whole positions, as many as fit.
void ChartTest::axisLabels_data() {
  QTest::addColumn<QStringList>("times");
  QTest::addColumn<int>("lead");
  QTest::addColumn<QStringList>("labels");  // of every position
  QStringList years;
  for (int year = 2010; year <= 2026; ++year) years << QString::number(year);
  // Fourteen years are in the table and the lead adds three positions, so the labels run on by
  // themselves to 2026.
  QTest::newRow("years") << years.mid(0, 14) << 3 << years;
  QTest::newRow("quarters") << QStringList{"2012 Q3", "2012 Q4", "2013 Q1", "2013 Q2"} << 3
                            << QStringList{"2012 Q3", "2012 Q4", "2013 Q1", "2013 Q2", "2013 Q3", "2013 Q4",
                                           "2014 Q1"};
  // Letters give no rule to go on by, so the forecast positions get their numbers, 5 and 6.
  QTest::newRow("letters") << QStringList{"a", "b", "c", "d"} << 2 << QStringList{"a", "b", "c", "d", "5", "6"};
  // Repeated and empty labels stay as they are; only the forecast position gets its number.
  QTest::newRow("repeated") << QStringList{"x", "x", "", ""} << 1 << QStringList{"x", "x", "", "", "5"};
}

void ChartTest::axisLabels() {
  QFETCH(QStringList, times);
  QFETCH(int, lead);
  QFETCH(QStringList, labels);
  shape(static_cast<int>(times.size()), 1, lead);
  fillTable();
  fillTrendList();
  for (int row = 1; row <= times.size(); ++row) {
    vega::DocumentState::Table(*document_).SetCell(0, row, ToCp1251(times[row - 1]));
  }
  QTemporaryDir dir;
  seam_->answer = dir.filePath(QStringLiteral("chart.svg"));
  seam_->filter = kPictureFilters.at(2);
  QStringList shown;
  QList<qreal> at;
  qreal perPosition = 0;
  qreal widest = 0;
  QVERIFY(runChartCommand([&] {
    auto* axis = qobject_cast<QCategoryAxis*>(form_->Chart1->chart()->axes(Qt::Horizontal).value(0));
    QVERIFY(axis != nullptr);
    for (const QString& label : axis->categoriesLabels()) {
      // A category axis tells its labels apart by their text, so two equal ones such as "x" need
      // an invisible difference. The zero-width space is taken out here to compare the visible
      // text.
      shown << QString(label).remove(QChar(0x200B));
      // Looked up by the label as the axis holds it; the text with the invisible characters
      // removed might not be found.
      at << axis->endValue(label);
    }
    // Pixels between two neighbouring positions, used below to turn a step into a distance on the
    // screen.
    perPosition = form_->Chart1->chart()->plotArea().width() / (axis->max() - axis->min());
    const QFontMetricsF metrics(axis->labelsFont());
    // Taken over the labels of every position and not just the shown ones, because the step must
    // suit whichever labels it lands on.
    for (const QString& label : labels) widest = std::max(widest, metrics.horizontalAdvance(label));
    form_->ToolButton6->click();
  }));

  QVERIFY(shown.size() >= 2);
  QCOMPARE(at.front(), 1.0);
  const qreal step = at[1] - at[0];
  for (int i = 0; i < shown.size(); ++i) {
    QCOMPARE(at[i], 1 + i * step);
    // Positions count from 1 and the list from 0. With a step of 3 over 17 positions the labels
    // are those of 1, 4, 7, 10, 13 and 16.
    QCOMPARE(shown[i], labels[static_cast<int>(at[i]) - 1]);
  }
  // One more step would leave the axis, so no label is missing at the end: 16 + 3 = 19 is past 17.
  QVERIFY(at.back() + step > static_cast<qreal>(labels.size()));
  // Neighbours do not overlap, and one step less would make them.
  QVERIFY(step * perPosition >= widest);
  // Half a width and 20 pixels are allowed as the gap between labels: for a widest label of 30
  // pixels the next smaller step must give less than 65. A step of 1 cannot be made smaller and is
  // not checked.
  if (step > 1) QVERIFY((step - 1) * perPosition < widest * 1.5 + 20);
  // The picture draws them.
  const QStringList drawn = SvgTexts(ReadAll(seam_->answer));
  for (const QString& label : shown) {
    // An empty label draws no text, so there is nothing to look for.
    if (!label.isEmpty()) QVERIFY2(drawn.contains(label), qPrintable(label));
  }
}

// The chart's title names the series by its title, unless that is the
// default "Y<k>"; the title panel keeps its caption.
void ChartTest::titleNamesTheSeries_data() {
  QTest::addColumn<QString>("title");
  QTest::addColumn<QString>("chartTitle");
  QTest::newRow("named") << "Выпуск продукции, млн руб."
                         << "График прогноза: Выпуск продукции, млн руб.";
  QTest::newRow("default") << "Y1" << "График прогноза";
  // The default is compared with the series' own number: "Y2" on series 1 was given by somebody
  // and is shown.
  QTest::newRow("another series' default") << "Y2" << "График прогноза: Y2";
  QTest::newRow("empty") << "" << "График прогноза";
}

void ChartTest::titleNamesTheSeries() {
  QFETCH(QString, title);
  QFETCH(QString, chartTitle);
  shape(4, 2, 2);
  fillTable();
  fillTrendList();
  // Row 0 holds the series titles. They are set after fillTable, which does not touch that row.
  vega::DocumentState::Table(*document_).SetCell(1, 0, ToCp1251(title));
  vega::DocumentState::Table(*document_).SetCell(2, 0, ToCp1251(QStringLiteral("Спрос")));
  QTemporaryDir dir;
  seam_->answer = dir.filePath(QStringLiteral("chart.svg"));
  seam_->filter = kPictureFilters.at(2);
  QString first;
  QString second;
  QVERIFY(runChartCommand([&] {
    first = form_->Chart1->chart()->title();
    // Saved before paging, so the drawing carries the first series' title, while the panel is
    // checked below on the second page.
    form_->ToolButton6->click();
    form_->ToolButton2->click();
    second = form_->Chart1->chart()->title();
  }));
  QCOMPARE(first, chartTitle);
  QCOMPARE(second, QStringLiteral("График прогноза: Спрос"));
  QCOMPARE(form_->Panel1->text(), kPageTitle.arg(2));
  // The saved picture shows the chart's title (one text a script run).
  const QString drawn = SvgTexts(ReadAll(seam_->answer)).join(QString());
  // Spaces are removed on both sides, because splitting a title into runs can change them where
  // two runs meet. The title is searched for inside the text, since the panel's caption is drawn
  // as well.
  QVERIFY2(QString(drawn).remove(QLatin1Char(' ')).contains(QString(chartTitle).remove(QLatin1Char(' '))),
           qPrintable(drawn.left(200)));
}

// Creates the QApplication the widgets need and runs the slots. The .moc file must be included
// below because a Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(ChartTest)
#include "chart_test.moc"
