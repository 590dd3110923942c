/*
 * Draws the work chart without a window: a chart is built in a private scene, laid out at a fixed
 * size and rendered through a painter. Both entry points build a fresh scene for each call and
 * drop it after painting, so nothing is kept between calls. The constructor's order matters,
 * because the label spacing depends on the plot area, which is known only after the series, axes
 * and size are set and a layout has run.
 */
#include "ui/work_chart.h"

#include <QAreaSeries>
#include <QCategoryAxis>
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QChart>
#include <QGraphicsScene>
#include <QLineSeries>
#include <QPainter>
#include <QValueAxis>
#include <algorithm>

#include "ui/chart_axes.h"
#include "ui/chart_look.h"
#include "ui/work_content.h"

namespace {

constexpr qsizetype kTitleChars = 120;

QLineSeries* NewLine(const QString& name, const QColor& color, const QList<QPointF>& points) {
  auto* series = new QLineSeries;
  series->setName(name);
  series->setPen(QPen(color, kLineWidth));
  series->replace(points);
  return series;
}

// The chart in a scene of its own, laid out at kWorkChartSize.
class ChartScene {
 public:
  explicit ChartScene(const WorkSeries& series) {
    auto* chart = new QChart;
    // The scene takes ownership of the chart, and the chart in turn owns the axes and series added
    // to it.
    scene_.addItem(chart);
    // A title may be as long as a cell: the chart shows its start.
    chart->setTitle(series.chartTitle.left(kTitleChars));
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->setLocalizeNumbers(true);
    chart->setBackgroundRoundness(0);
    chart->setDropShadowEnabled(false);
    // The positions named by the table's labels, as many as fit.
    auto* axisX = new QCategoryAxis;
    axisX->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    auto* axisY = new QValueAxis;
    // Dynamic ticks are counted from the anchor by the interval set below, so zero falls on a tick
    // whenever it is in range: an interval of 5 gives -5, 0, 5.
    axisY->setTickType(QValueAxis::TicksDynamic);
    axisY->setTickAnchor(0);
    axisY->setLabelFormat(QStringLiteral("%.15g"));
    chart->addAxis(axisX, Qt::AlignBottom);
    chart->addAxis(axisY, Qt::AlignLeft);
    // All four series share one pair of axes, so the range must cover them all.
    PointBounds bounds;
    bounds.take(series.actual);
    bounds.take(series.trend);
    bounds.take(series.lower);
    bounds.take(series.upper);
    QList<QAbstractSeries*> shown;
    // The band is added first, so that the lines are drawn over it.
    if (!series.upper.isEmpty()) {
      auto* band = new QAreaSeries(NewLine(QString(), kBandColor, series.upper),
                                   NewLine(QString(), kBandColor, series.lower));
      band->setName(kBoundsTitle);
      band->setColor(kBandColor);
      band->setBorderColor(kBandColor);
      shown.append(band);
    }
    shown.append(NewLine(kActualTitle, kActualColor, series.actual));
    shown.append(NewLine(kTrendTitle, kTrendColor, series.trend));
    for (QAbstractSeries* line : shown) {
      // A series can be attached only to axes of the chart it is already in, so it is added before
      // it is attached.
      chart->addSeries(line);
      line->attachAxis(axisX);
      line->attachAxis(axisY);
    }
    // With no points there is nothing to fit, and the axes keep their default ranges.
    if (!bounds.empty()) {
      const ChartAxes axes = FitAxes(bounds);
      axisX->setRange(axes.x.min, axes.x.max);
      axisY->setTickInterval(axes.y.step);
      axisY->setRange(axes.y.min, axes.y.max);
    }
    // The new size posts a layout request that would wait for the event loop; it is delivered by
    // hand below, as painting follows within the same call.
    chart->setGeometry(QRectF(QPointF(), kWorkChartSize));
    scene_.setSceneRect(QRectF(QPointF(), kWorkChartSize));
    // Laid out once, so that the plot area's width tells how many labels fit.
    QCoreApplication::sendPostedEvents(chart, QEvent::LayoutRequest);
    const QFontMetricsF metrics(axisX->labelsFont());
    qreal widest = 0;
    for (const QString& label : series.labels) widest = std::max(widest, metrics.horizontalAdvance(label));
    // The trend may run past the labelled positions, and those get their number as label: with 10
    // labels and 12 trend points, "11" and "12" are added.
    const int count = static_cast<int>(std::max(series.labels.size(), series.trend.size()));
    QStringList labels = series.labels;
    for (qsizetype position = labels.size() + 1; position <= count; ++position) labels.append(QString::number(position));
    PutPositionLabels(*axisX, labels, AxisLabelSpacing(*axisX, count, widest, chart->plotArea().width()));
    // The axis draws its new labels once laid out again.
    QCoreApplication::sendPostedEvents(chart, QEvent::LayoutRequest);
  }

  void Paint(QPainter& painter, const QRectF& target) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The scene is stretched to fill the target, so a target of other proportions than
    // kWorkChartSize distorts the chart.
    scene_.render(&painter, target, scene_.sceneRect(), Qt::IgnoreAspectRatio);
    painter.restore();
  }

 private:
  QGraphicsScene scene_;
};

}  // namespace

void PaintWorkChart(const WorkSeries& series, QPainter& painter, const QRectF& target) {
  ChartScene(series).Paint(painter, target);
}

QImage WorkChartImage(const WorkSeries& series, qreal scale) {
  QImage image((kWorkChartSize * scale).toSize(), QImage::Format_RGB32);
  // A new QImage holds undefined pixels until it is filled.
  image.fill(Qt::white);
  // Set before the painter starts, so that it works in chart units: at a scale of 2 the image has
  // twice the pixels each way, while the target stays kWorkChartSize.
  image.setDevicePixelRatio(scale);
  QPainter painter(&image);
  ChartScene(series).Paint(painter, QRectF(QPointF(), kWorkChartSize));
  return image;
}
