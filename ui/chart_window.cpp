#include "ui/chart_window.h"

#include <QChart>
#include <QChartView>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineSeries>
#include <QPainter>
#include <QScopeGuard>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

#include "core/checked_math.h"
#include "core/errors.h"
#include "core/number_text.h"
#include "core/workspace.h"
#include "ui/error_display.h"
#include "ui/hint_router.h"
#include "ui/seam.h"
#include "ui/value_marks.h"

TForm4* Form4 = nullptr;

namespace {

// The window's user texts. Every "Y" in the titles is a Latin letter.
const QString kCaption = QStringLiteral("График прогноза");
const QString kChartTitle = QStringLiteral("График прогноза");
const QString kDesignTitle = QStringLiteral("График по прогнозным значениям  Y1");
const QString kPageTitlePrefix = QStringLiteral("График по прогнозным значениям Y");
const QString kActualTitle = QStringLiteral("Фактические значения");
const QString kTrendTitle = QStringLiteral("Прогнозные значения");
const QString kPreviousHint = QStringLiteral("Назад|Предыдущий график");
const QString kNextHint = QStringLiteral("Вперёд|Следующий график");
const QString kMarksHint = QStringLiteral("значения на графике|Показ/Скрытие значений на графике");
const QString kCopyHint = QStringLiteral("Копирование|Копирование графика в буфер обмена");
const QString kInputError = QStringLiteral("Ошибка ввода.\nНеобходимо сперва сделать расчёт!");
const QString kErrorCaption = QStringLiteral("Ошибка");
const char kNoPicture[] = "Не удалось получить рисунок графика";

// The window's pictures.
const QString kWindowIcon = QStringLiteral(":/icons/chart.png");
const QString kPreviousIcon = QStringLiteral(":/icons/chart-previous.png");
const QString kNextIcon = QStringLiteral(":/icons/chart-next.png");
const QString kMarksIcon = QStringLiteral(":/icons/chart-marks.png");
const QString kCopyIcon = QStringLiteral(":/icons/chart-copy.png");

// The designed client area and bars.
constexpr int kClientWidth = 557;
constexpr int kClientHeight = 336;
constexpr int kToolBarHeight = 29;
constexpr int kSeparatorWidth = 12;
constexpr int kTitlePanelHeight = 41;
constexpr int kTitleFontPixels = 24;
constexpr int kStatusBarHeight = 19;
constexpr int kLineWidth = 2;
// The x axis gets about this many whole-number steps at most.
constexpr int kMostXSteps = 10;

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

// A step of 1, 2 or 5 times a power of ten that cuts the span into at most
// kMostXSteps parts.
qreal WholeStep(qreal span) {
  qreal step = 1;
  for (;;) {
    for (const qreal factor : {1.0, 2.0, 5.0}) {
      if (span / (step * factor) <= kMostXSteps) return step * factor;
    }
    step *= 10;
  }
}

}  // namespace

TForm4::TForm4(vega::Workspace& workspace, QWidget* parent) : QDialog(parent), workspace_(workspace) {
  createToolBar();
  createTitlePanel();
  createChart();
  createLayout();
  createConnections();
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
  auto* gap = new QWidget(ToolBar1);
  gap->setFixedWidth(kSeparatorWidth);
  ToolBar1->addWidget(ToolButton1);
  ToolBar1->addWidget(ToolButton2);
  ToolBar1->addWidget(gap);
  ToolBar1->addWidget(ToolButton3);
  ToolBar1->addWidget(ToolButton5);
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
  axisX_ = new QValueAxis;
  axisX_->setTickType(QValueAxis::TicksDynamic);
  axisX_->setTickAnchor(0);
  axisX_->setLabelFormat(QStringLiteral("%.0f"));
  axisY_ = new QValueAxis;
  // Round tick values without trailing zeros; a bare "%g" loses its labels
  // once numbers are localized.
  axisY_->setLabelFormat(QStringLiteral("%.15g"));
  chart->addAxis(axisX_, Qt::AlignBottom);
  chart->addAxis(axisY_, Qt::AlignLeft);
  for (QLineSeries* series : {Series1, Series2}) {
    chart->addSeries(series);
    series->attachAxis(axisX_);
    series->attachAxis(axisY_);
  }
  Series1Marks = new ValueMarks(chart, Series1, workspace_.separators);
  Series2Marks = new ValueMarks(chart, Series2, workspace_.separators);
  Chart1 = new QChartView(chart, this);
  Chart1->setRenderHint(QPainter::Antialiasing);
}

void TForm4::createLayout() {
  setWindowTitle(kCaption);
  setWindowIcon(QIcon(kWindowIcon));
  StatusBar1 = new QStatusBar(this);
  StatusBar1->setFixedHeight(kStatusBarHeight);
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
}

void TForm4::RgraphExecute() {
  try {
    fillFirstPage();
  } catch (const std::exception&) {
    Seam().ShowMessage(parentWidget(), kInputError, kErrorCaption, QMessageBox::Critical);
    return;
  }
  exec();
}

void TForm4::showEvent(QShowEvent* event) {
  activationPending_ = true;
  QDialog::showEvent(event);
}

bool TForm4::event(QEvent* event) {
  if (event->type() == QEvent::WindowActivate && activationPending_) {
    activationPending_ = false;
    FormActivate();
  }
  return QDialog::event(event);
}

void TForm4::FormActivate() {
  const int colCount = workspace_.table.ColCount();
  if (colCount == 2) ToolButton2->setEnabled(false);
  if (colCount > 2) ToolButton2->setEnabled(true);
}

// The first page draws L + n trend points, where paging draws N + L: the two
// differ when the table's shape and the parameters are out of step. The
// title names the first series again, whatever page was shown last.
void TForm4::fillFirstPage() {
  workspace_.chartPageIndex = 0;
  Panel1->setText(kDesignTitle);
  ToolButton1->setEnabled(false);
  if (workspace_.table.ColCount() == 2) ToolButton2->setEnabled(false);
  loadPoints(1, 0, workspace_.parameters.LeadPeriod() + workspace_.table.RowCount() - 1);
}

// Paging sets the title, the page and the buttons before it loads, so a page
// that fails to load keeps them and paging goes on from there. A failure
// reaches the default error display through the button's connection.
void TForm4::ToolButton2Click() {
  const int k = workspace_.chartPageIndex;
  Panel1->setText(kPageTitlePrefix + QString::number(k + 2));
  workspace_.chartPageIndex = k + 1;
  if (k + 2 == workspace_.parameters.SeriesCount()) ToolButton2->setEnabled(false);
  if (!ToolButton2->isEnabled()) ToolButton1->setEnabled(true);
  LoadPage(k + 1);
}

void TForm4::ToolButton1Click() {
  const int k = workspace_.chartPageIndex;
  if (k - 1 == 0) ToolButton1->setEnabled(false);
  if (!ToolButton1->isEnabled()) ToolButton2->setEnabled(true);
  Panel1->setText(kPageTitlePrefix + QString::number(k));
  workspace_.chartPageIndex = k - 1;
  LoadPage(k - 1);
}

void TForm4::LoadPage(int page) {
  const int perSeries = workspace_.parameters.DataRows() + workspace_.parameters.LeadPeriod();
  loadPoints(page + 1, static_cast<long long>(page) * perSeries, perSeries);
}

void TForm4::loadPoints(int column, long long trendStart, int trendCount) {
  clearSeries();
  const auto fitAxesAtEnd = qScopeGuard([this] { fitAxes(); });
  const int n = workspace_.table.RowCount() - 1;
  for (int r = 1; r <= n; ++r) addPoint(Series1, r, workspace_.table.Cell(column, r));
  for (int j = 0; j < trendCount; ++j) {
    addPoint(Series2, j + 1, vega::ForecastLine(workspace_.forecastList, trendStart + j));
  }
}

void TForm4::ToolButton3Click() {
  Series1Marks->setVisible(!Series1Marks->isVisible());
  Series2Marks->setVisible(!Series2Marks->isVisible());
}

// Copies the chart as a picture of the window's size: an empty picture would
// only empty the user's clipboard.
void TForm4::ToolButton5Click() {
  const QImage picture = chartPicture();
  if (picture.isNull()) throw vega::Error(kNoPicture);
  QGuiApplication::clipboard()->setImage(picture);
}

void TForm4::clearSeries() {
  Series1->clear();
  Series2->clear();
}

void TForm4::addPoint(QXYSeries* series, int x, const std::string& text) {
  series->append(x, vega::fp::ToDouble(vega::ParseNumber(text, workspace_.separators.decimal)));
}

// The axes follow the points, as automatic scaling does: whole-number steps
// along x, round values along y.
void TForm4::fitAxes() {
  const QList<QPointF> points = Series1->points() + Series2->points();
  if (points.isEmpty()) return;
  const auto [minX, maxX] = std::minmax_element(points.begin(), points.end(),
                                                [](const QPointF& a, const QPointF& b) { return a.x() < b.x(); });
  const auto [minY, maxY] = std::minmax_element(points.begin(), points.end(),
                                                [](const QPointF& a, const QPointF& b) { return a.y() < b.y(); });
  axisX_->setRange(minX->x(), std::max(maxX->x(), minX->x() + 1));
  axisX_->setTickInterval(WholeStep(axisX_->max() - axisX_->min()));
  // A flat line still gets a y range around it.
  const qreal margin = minY->y() == maxY->y() ? std::max(1.0, std::fabs(minY->y()) / 10) : 0;
  axisY_->setRange(minY->y() - margin, maxY->y() + margin);
  axisY_->applyNiceNumbers();
}

// The chart as shown, laid out afresh at the window's size for the picture
// and then put back.
QImage TForm4::chartPicture() {
  QChart* chart = Chart1->chart();
  const QSizeF shown = chart->size();
  QImage picture(size(), QImage::Format_ARGB32_Premultiplied);
  if (picture.isNull()) return picture;
  picture.fill(Qt::white);
  chart->resize(size());
  {
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    Chart1->scene()->render(&painter, QRectF(picture.rect()), QRectF(chart->pos(), QSizeF(size())));
  }
  chart->resize(shown);
  return picture;
}
