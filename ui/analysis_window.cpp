/*
 * Shows a trend analysis of the document's last calculation as text and as a chart, for one series
 * and one confidence level at a time. Refresh() marks the cached analyses stale and recomputes
 * them at once only while the window is visible; otherwise ShowAnalysis() or Analyses() does so on
 * demand. analyze() refills the series selector and the cache, then showSeries() picks the
 * selected entry and drawChart() rebuilds the chart from it. A new level reruns the whole chain, a
 * new series only its display part.
 */
#include "ui/analysis_window.h"

#include <QAction>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QFileDialog>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include <iterator>

#include "core/analysis_text.h"
#include "core/cp1251.h"
#include "core/document.h"
#include "ui/error_display.h"
#include "ui/save_file.h"
#include "ui/text.h"
#include "ui/text_view.h"

namespace {

// The window's user texts.
const QString kCaption = QStringLiteral("Анализ тренда");
const QString kSeriesLabel = QStringLiteral("Ряд:");
const QString kLevelLabel = QStringLiteral("Уровень доверия:");
const QString kLevelText = QStringLiteral("%1 %");
const QString kSaveText = QStringLiteral("Сохранить анализ…");
const QString kNotCalculated = QStringLiteral("Сначала выполните расчёт (Ctrl+Z).");
const QString kSaveTitle = QStringLiteral("Сохранение анализа");
const QString kUtf8Filter = QStringLiteral("Текст UTF-8 (*.txt)");
const QString kFirstSaveName = QStringLiteral("Анализ.txt");
const QString kActualTitle = QStringLiteral("Фактические значения");
const QString kIcon = QStringLiteral(":/icons/analysis.png");

constexpr QSize kFirstSize(1000, 720);
constexpr qreal kFormLineWidth = 1.5;
constexpr qreal kBestLineWidth = 3.5;
constexpr qreal kActualLineWidth = 1.5;
constexpr qreal kActualMarkerSize = 5;
// The first heights of the text and the chart.
constexpr int kTextHeight = 330;
constexpr int kChartHeight = 360;
// A hidden form's legend entry stays, greyed.
constexpr qreal kHiddenMarkerOpacity = 0.35;

// One colour a form, in the order of the forms.
const QColor kFormColors[] = {QColor(0, 64, 200), QColor(0, 150, 60), QColor(200, 120, 0),
                              QColor(140, 0, 160), QColor(0, 150, 170), QColor(120, 90, 40)};

// Dynamic property that ties a line to its form's index. The line of actual values lacks it, and
// so the legend code leaves that entry alone.
const QString kFormProperty = QStringLiteral("vegaTrendForm");

}  // namespace

AnalysisWindow::AnalysisWindow(const vega::Document& document, RecentFolder& recent, QWidget* parent)
    : QWidget(parent, Qt::Window),
      document_(document),
      recent_(recent),
      saveFileName_(kFirstSaveName),
      saveDialog_(this, kSaveTitle, FileDialogMode::kSave, {kUtf8Filter}) {
  setWindowTitle(kCaption);
  setWindowIcon(QIcon(kIcon));
  // The order matters: the actions attach to the text and the selectors, and the layout places the
  // chart view, so these must exist first.
  createControls();
  createChart();
  createActions();
  createLayout();
  // The window is not visible yet, so this only marks the analysis stale; nothing is computed
  // until it is asked for.
  Refresh();
}

void AnalysisWindow::createControls() {
  SeriesBox = new QComboBox(this);
  SeriesBox->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  LevelBox = new QComboBox(this);
  for (const int level : vega::kConfidenceLevels) LevelBox->addItem(kLevelText.arg(level), level);
  // The default must be one of the listed levels: findData() gives -1 for a missing one, and
  // Level() would then read 0. No signal is connected yet, so this starts no analysis.
  LevelBox->setCurrentIndex(LevelBox->findData(vega::kDefaultConfidenceLevel));
  SaveButton = new QPushButton(kSaveText, this);
  AnalysisText = new QPlainTextEdit(this);
  AnalysisText->setReadOnly(true);
  // Set after setReadOnly(), which changes these flags itself; the keyboard flag lets the text be
  // selected without a mouse.
  AnalysisText->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  // The columns stand in line only in a fixed-width font, and only unwrapped.
  AnalysisText->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  AnalysisText->setLineWrapMode(QPlainTextEdit::NoWrap);
  AnalysisText->setUndoRedoEnabled(false);
}

void AnalysisWindow::createChart() {
  auto* chart = new QChart;
  chart->legend()->setAlignment(Qt::AlignBottom);
  chart->setLocalizeNumbers(true);
  // The view takes ownership of the chart. The same chart serves for the window's whole life; only
  // its series and axes are replaced.
  Chart1 = new QChartView(chart, this);
  Chart1->setRenderHint(QPainter::Antialiasing);
}

void AnalysisWindow::createActions() {
  const TextViewActions text = AddTextViewActions(this, AnalysisText);
  CopyAction = text.copy;
  SelectAllAction = text.selectAll;
  // No key of its own: Ctrl+S saves the table wherever the user is.
  SaveAction = NewWindowAction(this, kSaveText, QKeySequence());
  TextMenu = new QMenu(this);
  TextMenu->addActions({CopyAction, SelectAllAction});
  TextMenu->addSeparator();
  TextMenu->addAction(SaveAction);
  UseContextMenu(AnalysisText, TextMenu);

  ConnectGuarded(SaveAction, &QAction::triggered, this, &AnalysisWindow::saveAnalysis);
  ConnectGuarded(SaveButton, &QPushButton::clicked, this, &AnalysisWindow::saveAnalysis);
  // This signal also fires when code changes the selector, which is why analyze() blocks it while
  // refilling.
  ConnectGuarded(SeriesBox, &QComboBox::currentIndexChanged, this, &AnalysisWindow::showSeries);
  ConnectGuarded(LevelBox, &QComboBox::currentIndexChanged, this, &AnalysisWindow::analyze);
}

void AnalysisWindow::createLayout() {
  auto* seriesLabel = new QLabel(kSeriesLabel, this);
  seriesLabel->setBuddy(SeriesBox);
  auto* levelLabel = new QLabel(kLevelLabel, this);
  levelLabel->setBuddy(LevelBox);
  auto* bar = new QHBoxLayout;
  bar->addWidget(seriesLabel);
  bar->addWidget(SeriesBox);
  bar->addSpacing(16);
  bar->addWidget(levelLabel);
  bar->addWidget(LevelBox);
  bar->addStretch(1);
  bar->addWidget(SaveButton);
  auto* splitter = new QSplitter(Qt::Vertical, this);
  splitter->addWidget(AnalysisText);
  splitter->addWidget(Chart1);
  splitter->setChildrenCollapsible(false);
  splitter->setSizes({kTextHeight, kChartHeight});
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addLayout(bar);
  layout->addWidget(splitter, 1);
}

// Reads the number stored with the entry, not its "%1 %" text.
int AnalysisWindow::Level() const { return LevelBox->currentData().toInt(); }

// Placed only at the first call, centred on the owner; later calls keep the place and size the
// user gave it.
void AnalysisWindow::ShowAnalysis() {
  if (!placed_) {
    placed_ = true;
    QRect frame(QPoint(), kFirstSize);
    if (const QWidget* owner = parentWidget()) frame.moveCenter(owner->geometry().center());
    setGeometry(frame);
  }
  openedForCalculation_ = true;
  if (stale_) analyze();
  // Clears the minimized bit alone, so a maximized window comes back maximized.
  setWindowState(windowState() & ~Qt::WindowMinimized);
  show();
  raise();
  activateWindow();
}

void AnalysisWindow::Refresh() {
  // True if the window was open when the calculation changed; ShowAnalysis() sets it for one
  // opened later.
  openedForCalculation_ = isVisible();
  stale_ = true;
  if (isVisible()) analyze();
}

// The reference is to the cache itself, whose contents the next analyze() replaces. A stale cache
// is recomputed first, which updates the selector, text and chart too.
const std::vector<vega::SeriesAnalysis>& AnalysisWindow::Analyses() {
  if (stale_) analyze();
  return analyses_;
}

void AnalysisWindow::analyze() {
  // The selector follows the series analysed, whatever came between.
  const vega::CalculationValues& values = document_.LastValues();
  // An empty selector has index -1, taken here as the first series. If the third series was chosen
  // (2) and only two remain, 2 < 2 fails below and the first stays selected.
  const int chosen = std::max(SeriesBox->currentIndex(), 0);
  {
    // Without the blocker, clear() and addItem() would run showSeries() halfway, with new values
    // beside old analyses.
    const QSignalBlocker blocker(SeriesBox);
    SeriesBox->clear();
    for (const vega::SeriesValues& series : values.series) SeriesBox->addItem(FromCp1251(series.title));
    if (chosen < SeriesBox->count()) SeriesBox->setCurrentIndex(chosen);
  }
  analyses_ = vega::AnalyzeCalculation(values, Level());
  // Cleared only after the analysis has succeeded; if it throws, the next request tries again.
  stale_ = false;
  showSeries();
}

void AnalysisWindow::showSeries() {
  const bool calculated = !analyses_.empty();
  SeriesBox->setEnabled(calculated);
  LevelBox->setEnabled(calculated);
  SaveButton->setEnabled(calculated);
  SaveAction->setEnabled(calculated);
  const int index = SeriesBox->currentIndex();
  const std::vector<vega::SeriesValues>& values = document_.LastValues().series;
  // The index must fit both lists, since the analyses are cached while the values are read live
  // from the document.
  if (!calculated || index < 0 || static_cast<size_t>(index) >= std::min(analyses_.size(), values.size())) {
    AnalysisText->setPlainText(kNotCalculated);
    Chart1->chart()->removeAllSeries();
    for (QAbstractAxis* axis : Chart1->chart()->axes()) Chart1->chart()->removeAxis(axis);
    Chart1->chart()->setTitle(QString());
    return;
  }
  const auto i = static_cast<size_t>(index);
  const char decimal = document_.Separators().decimal;
  AnalysisText->setPlainText(FromCp1251(vega::analysis_text::SeriesText(analyses_[i], decimal)));
  drawChart(analyses_[i], values[i]);
}

void AnalysisWindow::drawChart(const vega::SeriesAnalysis& analysis, const vega::SeriesValues& values) {
  QChart* chart = Chart1->chart();
  chart->removeAllSeries();
  for (QAbstractAxis* axis : chart->axes()) chart->removeAxis(axis);
  chart->setTitle(FromCp1251(analysis.title));
  auto* axisX = new QValueAxis;
  axisX->setLabelFormat(QStringLiteral("%.0f"));
  auto* axisY = new QValueAxis;
  // Round tick values without trailing zeros, as the forecast chart has them.
  axisY->setLabelFormat(QStringLiteral("%.15g"));
  chart->addAxis(axisX, Qt::AlignBottom);
  chart->addAxis(axisY, Qt::AlignLeft);
  double low = 0;
  double high = 0;
  bool any = false;
  // Takes a line whose points are already appended, as the Y range is gathered from them here. The
  // first point sets both limits, so the initial zeros never stretch the range. A series must be
  // in the chart before it can be attached to an axis.
  const auto add = [&](QLineSeries* series) {
    chart->addSeries(series);
    series->attachAxis(axisX);
    series->attachAxis(axisY);
    for (const QPointF& point : series->points()) {
      low = any ? std::min(low, point.y()) : point.y();
      high = any ? std::max(high, point.y()) : point.y();
      any = true;
    }
  };

  auto* actual = new QLineSeries;
  actual->setName(kActualTitle);
  actual->setPen(QPen(Qt::red, kActualLineWidth));
  actual->setPointsVisible(true);
  actual->setMarkerSize(kActualMarkerSize);
  // Time counts from 1: the first value stands at x = 1.
  for (size_t i = 0; i < values.y.size(); ++i) actual->append(static_cast<double>(i + 1), values.y[i]);
  add(actual);

  int lastT = static_cast<int>(values.y.size());
  for (const vega::FormFit& form : analysis.forms) {
    if (form.notApplicable != vega::Undefined::kNone) continue;
    auto* line = new QLineSeries;
    const auto formIndex = static_cast<int>(form.form);
    line->setName(FromCp1251(vega::analysis_text::FormName(form.form)));
    const bool best = analysis.best == form.form;
    // The form's number indexes the colour table directly, so a new form needs a colour there as
    // well.
    line->setPen(QPen(kFormColors[formIndex], best ? kBestLineWidth : kFormLineWidth));
    line->setProperty(kFormProperty.toLatin1().constData(), formIndex);
    // The fitted values are the values less their residuals; the forecasts
    // follow, where they have a value.
    for (size_t i = 0; i < values.y.size(); ++i) {
      // A fitted value beyond a double's range has no point.
      const double fitted = values.y[i] - form.residuals[i];
      // A value of 10 with residual -2 is drawn at 12. Where a point is left out, the line runs
      // straight between its neighbours.
      if (std::isfinite(fitted)) line->append(static_cast<double>(i + 1), fitted);
    }
    for (size_t k = 0; k < form.forecast.size(); ++k) {
      if (!form.forecast[k].Defined()) continue;
      // Forecasts and intervals are paired by position, so there must be an interval for each
      // defined forecast.
      const int t = analysis.intervals[k].t;
      line->append(t, form.forecast[k].value);
      lastT = std::max(lastT, t);
    }
    add(line);
    // Hidden forms are remembered by number, so the choice survives a change of series or level.
    // Their points were still counted in the Y range, and the scale does not jump when a line is
    // shown again.
    line->setVisible(!hiddenForms_.contains(formIndex));
  }
  // With a single value and no forecast the range would be 1 to 1; the floor of 2 gives it width.
  axisX->setRange(1, std::max(lastT, 2));
  if (any) {
    // A twentieth of the spread on either side: 10 to 30 becomes 9 to 31. A flat line has no
    // spread, so 100 gets 95 to 105, and 0 gets -1 to 1.
    const double margin = high > low ? (high - low) / 20 : std::max(std::fabs(high) / 20, 1.0);
    axisY->setRange(low - margin, high + margin);
  }
  axisX->applyNiceNumbers();
  axisY->applyNiceNumbers();

  // A click on a form's legend entry hides or shows its line; the entry
  // stays, greyed while its line is hidden.
  for (QLegendMarker* marker : chart->legend()->markers()) {
    QAbstractSeries* series = marker->series();
    const QVariant form = series->property(kFormProperty.toLatin1().constData());
    if (!form.isValid()) continue;
    // Qt hides a legend entry together with its series, so the entry is made visible again and its
    // label faded instead.
    const auto show = [marker, series] {
      marker->setVisible(true);
      const qreal opacity = series->isVisible() ? 1 : kHiddenMarkerOpacity;
      QBrush label = marker->labelBrush();
      QColor color = label.color();
      color.setAlphaF(static_cast<float>(opacity));
      label.setColor(color);
      marker->setLabelBrush(label);
    };
    // Run once now for forms already hidden before this redraw.
    show();
    connect(marker, &QLegendMarker::clicked, this, [this, series, form, show] {
      series->setVisible(!series->isVisible());
      if (series->isVisible()) {
        hiddenForms_.remove(form.toInt());
      } else {
        hiddenForms_.insert(form.toInt());
      }
      // Must follow the change of visibility, which hides the entry and decides its opacity.
      show();
    });
  }
}

void AnalysisWindow::saveAnalysis() {
  if (analyses_.empty()) return;
  const QString fileName = ChooseFile(*SaveDialog(), recent_, saveFileName_);
  // An empty name means no file was chosen; the remembered name stays as it was.
  if (fileName.isEmpty()) return;
  // Proposed at the next save. It is kept before writing, so it stays even if the write fails.
  saveFileName_ = fileName;
  // Every series at the chosen level, as vega-report --analysis prints it.
  const std::string text = vega::analysis_text::AnalysisText(analyses_, document_.Separators().decimal);
  SaveFileBytes(fileName, vega::Cp1251ToUtf8(text));
}
