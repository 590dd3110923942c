#include "ui/chart_window.h"

#include <QAreaSeries>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QFileDialog>
#include <QLabel>
#include <QLineSeries>
#include <QScopeGuard>
#include <QSet>
#include <QShortcut>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>

#include "core/checked_math.h"
#include "core/number_text.h"
#include "core/document.h"
#include "core/position_labels.h"
#include "ui/chart_axes.h"
#include "ui/chart_export.h"
#include "ui/error_display.h"
#include "ui/hint_router.h"
#include "ui/save_file.h"
#include "ui/file_dialog.h"
#include "ui/seam.h"
#include "ui/text.h"
#include "ui/value_marks.h"

TForm4* Form4 = nullptr;

namespace {

// The window's user texts. Every "Y" in the titles is a Latin letter.
const QString kCaption = QStringLiteral("График прогноза");
const QString kChartTitle = QStringLiteral("График прогноза");
// Before a series' own title; a default title "Y<k>" is not repeated.
const QString kNamedChartTitle = QStringLiteral("График прогноза: %1");
const QString kDesignTitle = QStringLiteral("График по прогнозным значениям  Y1");
const QString kPageTitlePrefix = QStringLiteral("График по прогнозным значениям Y");
const QString kActualTitle = QStringLiteral("Фактические значения");
const QString kTrendTitle = QStringLiteral("Прогнозные значения");
const QString kBoundsTitle = QStringLiteral("Границы прогноза");
const QString kPreviousHint = QStringLiteral("Назад|Предыдущий график");
const QString kNextHint = QStringLiteral("Вперёд|Следующий график");
const QString kMarksHint = QStringLiteral("значения на графике|Показ/Скрытие значений на графике");
const QString kCopyHint = QStringLiteral("Копирование|Копирование графика в буфер обмена");
const QString kSaveHint = QStringLiteral("Сохранить|Сохранение графика в файл");
const QString kBoundsHint = QStringLiteral("Границы|Показ/Скрытие границ прогноза");
const QString kSaveTitle = QStringLiteral("Сохранение графика");
const QString kFirstSaveName = QStringLiteral("График.png");
const QString kInputError = QStringLiteral("Ошибка ввода.\nНеобходимо сперва сделать расчёт!");
const QString kErrorCaption = QStringLiteral("Ошибка");
// The same words on the one line of the status bar.
const QString kPageUnavailable = QString(kInputError).replace(QLatin1Char('\n'), QLatin1Char(' '));

// The window's pictures.
const QString kWindowIcon = QStringLiteral(":/icons/chart.png");
const QString kPreviousIcon = QStringLiteral(":/icons/chart-previous.png");
const QString kNextIcon = QStringLiteral(":/icons/chart-next.png");
const QString kMarksIcon = QStringLiteral(":/icons/chart-marks.png");
const QString kCopyIcon = QStringLiteral(":/icons/chart-copy.png");
const QString kSaveIcon = QStringLiteral(":/icons/chart-save.png");
const QString kBoundsIcon = QStringLiteral(":/icons/chart-bounds.png");

// Keys that act as the buttons do; a disabled button ignores its key.
struct KeyCommand {
  QKeyCombination key;
  QToolButton* TForm4::*button;
};
const KeyCommand kKeyCommands[] = {
    {Qt::Key_Left, &TForm4::ToolButton1},   {Qt::Key_PageUp, &TForm4::ToolButton1},
    {Qt::Key_Right, &TForm4::ToolButton2},  {Qt::Key_PageDown, &TForm4::ToolButton2},
    {Qt::Key_A, &TForm4::ToolButton3},      {Qt::CTRL | Qt::Key_C, &TForm4::ToolButton5},
};

const QColor kBandColor(173, 216, 230);

// The designed client area and bars.
constexpr int kClientWidth = 557;
constexpr int kClientHeight = 336;
constexpr int kToolBarHeight = 29;
constexpr int kSeparatorWidth = 12;
constexpr int kTitlePanelHeight = 41;
constexpr int kTitleFontPixels = 24;
constexpr int kStatusBarHeight = 19;
constexpr int kLineWidth = 2;
// Room between two labels of the x axis, in widths of the digit 0.
constexpr qreal kLabelGapDigits = 1.5;
// QCategoryAxis takes each label once: a repeated label is told apart by
// zero-width spaces after it.
const QChar kZeroWidthSpace(0x200B);

// The whole hint goes to the main window's hint handler, its short part is
// the tool-tip.
QToolButton* NewToolButton(QWidget* parent, const QString& icon, const QString& hint) {
  auto* button = new QToolButton(parent);
  button->setIcon(QIcon(icon));
  button->setAutoRaise(true);
  SetHint(button, hint);
  button->setToolTip(ShortHint(hint));
  return button;
}

QLineSeries* NewSeries(const QString& title, const QColor& color) {
  auto* series = new QLineSeries;
  series->setName(title);
  series->setPen(QPen(color, kLineWidth));
  return series;
}

}  // namespace

TForm4::TForm4(vega::Document& document, RecentFolder& recent, QWidget* parent)
    : QDialog(parent),
      document_(document),
      recent_(recent),
      saveFileName_(kFirstSaveName),
      saveDialog1_(this, kSaveTitle, FileDialogMode::kSave, PictureFilters()) {
  createToolBar();
  createTitlePanel();
  createChart();
  createLayout();
  createConnections();
  createShortcuts();
}

void TForm4::createToolBar() {
  ToolBar1 = new QToolBar(this);
  ToolBar1->setFixedHeight(kToolBarHeight);
  ToolBar1->setIconSize(QSize(16, 16));
  ToolButton1 = NewToolButton(ToolBar1, kPreviousIcon, kPreviousHint);
  ToolButton1->setEnabled(false);
  ToolButton2 = NewToolButton(ToolBar1, kNextIcon, kNextHint);
  ToolButton3 = NewToolButton(ToolBar1, kMarksIcon, kMarksHint);
  ToolButton5 = NewToolButton(ToolBar1, kCopyIcon, kCopyHint);
  ToolButton6 = NewToolButton(ToolBar1, kSaveIcon, kSaveHint);
  ToolButton7 = NewToolButton(ToolBar1, kBoundsIcon, kBoundsHint);
  auto* gap = new QWidget(ToolBar1);
  gap->setFixedWidth(kSeparatorWidth);
  ToolBar1->addWidget(ToolButton1);
  ToolBar1->addWidget(ToolButton2);
  ToolBar1->addWidget(gap);
  ToolBar1->addWidget(ToolButton3);
  ToolBar1->addWidget(ToolButton5);
  ToolBar1->addWidget(ToolButton6);
  ToolBar1->addWidget(ToolButton7);
}

void TForm4::createTitlePanel() {
  Panel1 = new QLabel(kDesignTitle, this);
  Panel1->setAlignment(Qt::AlignCenter);
  Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
  Panel1->setFixedHeight(kTitlePanelHeight);
  QFont font = Panel1->font();
  font.setPixelSize(kTitleFontPixels);
  font.setBold(true);
  Panel1->setFont(font);
}

void TForm4::createChart() {
  auto* chart = new QChart;
  chart->setTitle(kChartTitle);
  chart->legend()->setAlignment(Qt::AlignBottom);
  chart->setLocalizeNumbers(true);
  Series1 = NewSeries(kActualTitle, Qt::red);
  Series2 = NewSeries(kTrendTitle, Qt::blue);
  Series3 = new QAreaSeries;
  Series3->setName(kBoundsTitle);
  Series3->setUpperSeries(new QLineSeries(Series3));
  Series3->setLowerSeries(new QLineSeries(Series3));
  Series3->setColor(kBandColor);
  Series3->setBorderColor(kBandColor);
  Series3->setVisible(false);
  axisX_ = new QCategoryAxis;
  axisX_->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
  axisY_ = new QValueAxis;
  axisY_->setTickType(QValueAxis::TicksDynamic);
  axisY_->setTickAnchor(0);
  // Round tick values without trailing zeros; a bare "%g" loses its labels
  // once numbers are localized.
  axisY_->setLabelFormat(QStringLiteral("%.15g"));
  chart->addAxis(axisX_, Qt::AlignBottom);
  chart->addAxis(axisY_, Qt::AlignLeft);
  // Same-kind items stack in the order they were added: the band first, so
  // that it lies under the lines (and leads the legend).
  for (QAbstractSeries* series : std::initializer_list<QAbstractSeries*>{Series3, Series1, Series2}) {
    chart->addSeries(series);
    series->attachAxis(axisX_);
    series->attachAxis(axisY_);
  }
  Series1Marks = new ValueMarks(chart, Series1, document_.Separators());
  Series2Marks = new ValueMarks(chart, Series2, document_.Separators());
  Chart1 = new QChartView(chart, this);
  Chart1->setRenderHint(QPainter::Antialiasing);
  // A wider or narrower plot area has room for more or fewer labels.
  connect(chart, &QChart::plotAreaChanged, this, &TForm4::showPositionLabels);
}

void TForm4::createLayout() {
  setWindowTitle(kCaption);
  setWindowIcon(QIcon(kWindowIcon));
  StatusBar1 = new QStatusBar(this);
  StatusBar1->setFixedHeight(kStatusBarHeight);
  // A normal item, which the hints (temporary messages) cover while they show.
  PageMessage = new QLabel(StatusBar1);
  StatusBar1->addWidget(PageMessage, 1);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(ToolBar1);
  layout->addWidget(Panel1);
  layout->addWidget(Chart1, 1);
  layout->addWidget(StatusBar1);
  resize(kClientWidth, kClientHeight);
}

void TForm4::createConnections() {
  ConnectGuarded(ToolButton1, &QToolButton::clicked, this, &TForm4::ToolButton1Click);
  ConnectGuarded(ToolButton2, &QToolButton::clicked, this, &TForm4::ToolButton2Click);
  ConnectGuarded(ToolButton3, &QToolButton::clicked, this, &TForm4::ToolButton3Click);
  ConnectGuarded(ToolButton5, &QToolButton::clicked, this, &TForm4::ToolButton5Click);
  ConnectGuarded(ToolButton6, &QToolButton::clicked, this, &TForm4::ToolButton6Click);
  ConnectGuarded(ToolButton7, &QToolButton::clicked, this, &TForm4::ToolButton7Click);
}

// Shortcuts of the window, whichever of its controls has the focus: the
// chart view would otherwise take the arrows and pages for scrolling.
void TForm4::createShortcuts() {
  for (const KeyCommand& command : kKeyCommands) {
    QToolButton* button = this->*command.button;
    connect(new QShortcut(QKeySequence(command.key), this), &QShortcut::activated, button, &QToolButton::click);
  }
}

void TForm4::RgraphExecute() {
  try {
    fillFirstPage();
  } catch (const std::exception&) {
    showNothing();
    Seam().ShowMessage(parentWidget(), kInputError, kErrorCaption, QMessageBox::Critical);
    return;
  }
  // Each showing settles the next button, also one over an open window.
  FormActivate();
  show();
  raise();
  activateWindow();
}

void TForm4::FormActivate() {
  const int colCount = document_.Table().ColCount();
  if (colCount == 2) ToolButton2->setEnabled(false);
  if (colCount > 2) ToolButton2->setEnabled(true);
  // After a failed calculation, whether a completed series follows.
  if (failedPages_ >= 0 && pageCount() < 2) ToolButton2->setEnabled(false);
}

void TForm4::ShowCalculation(bool completed) {
  const int series = document_.Table().ColCount() - 1;
  const bool sameSeries = series == calculatedSeries_;
  calculatedSeries_ = series;
  failedPages_ = completed ? -1 : static_cast<int>(document_.LastForecasts().size());
  if (!isVisible()) return;
  if (!sameSeries || document_.ChartPageIndex() >= pageCount()) document_.SetChartPage(0);
  showPage(document_.ChartPageIndex());
}

void TForm4::FollowPage() {
  if (isVisible()) showPage(document_.ChartPageIndex());
}

void TForm4::showPage(int page) {
  Panel1->setText(page == 0 ? kDesignTitle : kPageTitlePrefix + QString::number(page + 1));
  settleButtons(page);
  try {
    loadPage(page);
  } catch (const std::exception&) {
    showNothing();
  }
}

void TForm4::showNothing() {
  Series1->clear();
  Series2->clear();
  Series3->setVisible(false);
  PageMessage->setText(kPageUnavailable);
}

// Paging sweeps one way until the last page and then back to the first: on
// a page in between, one of the two buttons is enabled, the way it goes.
void TForm4::settleButtons(int page) {
  const int pages = pageCount();
  if (page <= 0) {
    ToolButton1->setEnabled(false);
    ToolButton2->setEnabled(pages > 1);
  } else if (page >= pages - 1) {
    ToolButton1->setEnabled(true);
    ToolButton2->setEnabled(false);
  } else if (ToolButton1->isEnabled() == ToolButton2->isEnabled()) {
    ToolButton1->setEnabled(false);
    ToolButton2->setEnabled(true);
  }
}

int TForm4::pageCount() const {
  const int series = document_.Parameters().SeriesCount();
  return failedPages_ >= 0 ? std::min(failedPages_, series) : series;
}

// The first page draws L + n trend points, where paging draws N + L: the two
// differ when the table's shape and the parameters are out of step. The
// title names the first series again, whatever page was shown last.
void TForm4::fillFirstPage() {
  document_.SetChartPage(0);
  Panel1->setText(kDesignTitle);
  ToolButton1->setEnabled(false);
  if (document_.Table().ColCount() == 2) ToolButton2->setEnabled(false);
  loadPoints(1, 0, document_.Parameters().LeadPeriod() + document_.Table().RowCount() - 1);
}

// Paging sets the title, the page and the buttons before it loads, so a page
// that fails to load keeps them and paging goes on from there. A failure
// reaches the default error display through the button's connection.
void TForm4::ToolButton2Click() {
  const int k = document_.ChartPageIndex();
  Panel1->setText(kPageTitlePrefix + QString::number(k + 2));
  document_.SetChartPage(k + 1);
  if (k + 2 == pageCount()) ToolButton2->setEnabled(false);
  if (!ToolButton2->isEnabled()) ToolButton1->setEnabled(true);
  loadPage(k + 1);
}

void TForm4::ToolButton1Click() {
  const int k = document_.ChartPageIndex();
  if (k - 1 == 0) ToolButton1->setEnabled(false);
  if (!ToolButton1->isEnabled()) ToolButton2->setEnabled(true);
  Panel1->setText(kPageTitlePrefix + QString::number(k));
  document_.SetChartPage(k - 1);
  loadPage(k - 1);
}

void TForm4::loadPage(int page) {
  const int perSeries = document_.Parameters().DataRows() + document_.Parameters().LeadPeriod();
  loadPoints(page + 1, static_cast<long long>(page) * perSeries, perSeries);
}

// Each line gets its points in one step: point by point, the chart would
// lay itself out again after every point.
void TForm4::loadPoints(int column, long long trendStart, int trendCount) {
  showSeriesTitle(column);
  // What an empty page said goes with the next page loaded.
  PageMessage->clear();
  loadBand(column);
  const int n = document_.Table().RowCount() - 1;
  QList<QPointF> actual;
  QList<QPointF> trend;
  actual.reserve(std::max(n, 0));
  trend.reserve(std::max(trendCount, 0));
  const auto showAtEnd = qScopeGuard([&] {
    Series1->clear();
    Series2->clear();
    takePositionLabels(std::max(n, trendCount));
    fitAxes(actual, trend);
    Series1->replace(actual);
    Series2->replace(trend);
  });
  for (int r = 1; r <= n; ++r) actual.append(QPointF(r, pointValue(document_.Table().Cell(column, r))));
  for (int j = 0; j < trendCount; ++j) {
    trend.append(QPointF(j + 1, pointValue(vega::ForecastLine(document_.ForecastList(), trendStart + j))));
  }
}

// Nothing is loaded while the band is off. A page without bounds shows no
// band and no legend entry for it.
void TForm4::loadBand(int column) {
  if (!boundsShown_) {
    Series3->setVisible(false);
    return;
  }
  const std::vector<vega::SeriesForecast>& forecasts = document_.LastForecasts();
  const auto series = static_cast<size_t>(column - 1);
  QList<QPointF> lower;
  QList<QPointF> upper;
  if (series < forecasts.size()) {
    // At t = N + k, with the N of the calculation that made the rows.
    for (const vega::ForecastRow& row : forecasts[series].rows) {
      lower.append(QPointF(row.t, static_cast<double>(row.lower)));
      upper.append(QPointF(row.t, static_cast<double>(row.upper)));
    }
  }
  Series3->lowerSeries()->replace(lower);
  Series3->upperSeries()->replace(upper);
  Series3->setVisible(!upper.isEmpty());
}

void TForm4::ToolButton3Click() {
  Series1Marks->setVisible(!Series1Marks->isVisible());
  Series2Marks->setVisible(!Series2Marks->isVisible());
}

void TForm4::ToolButton5Click() { CopyPicture(scene()); }

// The chosen filter decides the picture, whatever suffix the name has.
void TForm4::ToolButton6Click() {
  const QString fileName = ChooseFile(*SaveDialog1(), recent_, saveFileName_);
  if (fileName.isEmpty()) return;
  saveFileName_ = fileName;
  SaveFileBytes(fileName, PictureFileBytes(scene(), SaveDialog1()->selectedNameFilter()).toStdString());
}

void TForm4::ToolButton7Click() {
  boundsShown_ = !boundsShown_;
  loadBand(document_.ChartPageIndex() + 1);
  fitAxes(Series1->points(), Series2->points());
}

double TForm4::pointValue(const std::string& text) const {
  return vega::fp::ToDouble(vega::ParseNumber(text, document_.Separators().decimal));
}

// The axes follow the points; the band counts while it shows. Each change
// of an axis lays the chart out again: the step and the range are set once
// each, and Qt skips those that do not change.
void TForm4::fitAxes(const QList<QPointF>& actual, const QList<QPointF>& trend) {
  PointBounds bounds;
  bounds.take(actual);
  bounds.take(trend);
  if (Series3->isVisible()) {
    bounds.take(Series3->lowerSeries()->points());
    bounds.take(Series3->upperSeries()->points());
  }
  if (bounds.empty()) return;
  const ChartAxes axes = FitAxes(bounds);
  axisX_->setRange(axes.x.min, axes.x.max);
  showPositionLabels();
  axisY_->setTickInterval(axes.y.step);
  axisY_->setRange(axes.y.min, axes.y.max);
}

void TForm4::showSeriesTitle(int column) {
  const std::string& title = document_.Table().Cell(column, 0);
  const bool named = !title.empty() && title != vega::DefaultTitle(column);
  Chart1->chart()->setTitle(named ? kNamedChartTitle.arg(FromCp1251(title)) : kChartTitle);
}

// Paging keeps the table's column t: the same labels keep their axis, and
// measuring hundreds of labels again would cost more than the page's lines.
void TForm4::takePositionLabels(int count) {
  QStringList labels;
  labels.reserve(count);
  for (const std::string& label : vega::PositionLabels(document_.Table(), count)) labels.append(FromCp1251(label));
  if (labels == positionLabels_) return;
  positionLabels_ = std::move(labels);
  const QFontMetricsF metrics(axisX_->labelsFont());
  widestLabel_ = 0;
  for (const QString& label : positionLabels_) widestLabel_ = std::max(widestLabel_, metrics.horizontalAdvance(label));
  labelStep_ = 0;
}

// Only a change of the spacing puts new labels on the axis: they change the
// plot area in turn.
void TForm4::showPositionLabels() {
  const QFontMetricsF metrics(axisX_->labelsFont());
  const qreal span = axisX_->max() - axisX_->min();
  const qreal perPosition = span > 0 ? Chart1->chart()->plotArea().width() / span : 0;
  const LabelSpacing spacing = SpaceLabels(static_cast<int>(positionLabels_.size()), widestLabel_,
                                           kLabelGapDigits * metrics.horizontalAdvance(QLatin1Char('0')), perPosition);
  if (spacing.step == labelStep_) return;
  labelStep_ = spacing.step;
  for (const QString& old : axisX_->categoriesLabels()) axisX_->remove(old);
  axisX_->setStartValue(axisX_->min());
  QSet<QString> shown;
  for (const int position : spacing.positions) {
    QString label = positionLabels_[position - 1];
    while (shown.contains(label)) label += kZeroWidthSpace;
    shown.insert(label);
    axisX_->append(label, position);
  }
}

ChartScene TForm4::scene() { return {*this, *Panel1, *Chart1}; }
