#include "ui/value_marks.h"

#include <QChart>
#include <QFontMetricsF>
#include <QPainter>
#include <QValueAxis>
#include <QXYSeries>

#include "core/number_text.h"
#include "ui/text.h"

namespace {

// The pattern's "0.###": at most three decimals, trailing zeros dropped.
constexpr int kMarkDecimals = 3;
// The connector's length from the point to its mark.
constexpr qreal kConnectorLength = 8;
constexpr qreal kBoxPadding = 2;
// Above the chart's own items, lines and axes included.
constexpr qreal kMarksZValue = 100;
const QColor kBoxColor(255, 255, 204);

}  // namespace

QString ValueMarkText(long double value, const vega::LocaleSeparators& separators) {
  QString text = FromCp1251(vega::FormatFixedMax(value, kMarkDecimals, separators.decimal));
  const QString grouping = QString::fromStdString(separators.grouping);
  if (grouping.isEmpty()) return text;
  // The integer digits are the run of digits after an optional minus sign.
  const qsizetype start = text.startsWith(QLatin1Char('-')) ? 1 : 0;
  qsizetype end = start;
  while (end < text.size() && text.at(end).isDigit()) ++end;
  for (qsizetype at = end - 3; at > start; at -= 3) text.insert(at, grouping);
  return text;
}

ValueMarks::ValueMarks(QChart* chart, QXYSeries* series, const vega::LocaleSeparators& separators)
    : QGraphicsObject(chart), chart_(chart), series_(series), separators_(separators) {
  setVisible(false);
  setZValue(kMarksZValue);
  connect(chart, &QGraphicsWidget::geometryChanged, this, &ValueMarks::refresh);
  connect(chart, &QChart::plotAreaChanged, this, &ValueMarks::refresh);
  connect(series, &QXYSeries::pointAdded, this, &ValueMarks::refresh);
  connect(series, &QXYSeries::pointsRemoved, this, &ValueMarks::refresh);
  connect(series, &QXYSeries::pointsReplaced, this, &ValueMarks::refresh);
  for (QAbstractAxis* axis : series->attachedAxes()) {
    if (auto* valueAxis = qobject_cast<QValueAxis*>(axis)) {
      connect(valueAxis, &QValueAxis::rangeChanged, this, &ValueMarks::refresh);
    }
  }
}

QStringList ValueMarks::texts() const {
  QStringList result;
  for (const QPointF& point : series_->points()) result << ValueMarkText(point.y(), separators_);
  return result;
}

QRectF ValueMarks::boundingRect() const { return chart_->rect(); }

void ValueMarks::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
  painter->setClipRect(boundingRect());
  painter->setFont(chart_->font());
  const QFontMetricsF metrics(chart_->font());
  const QStringList markTexts = texts();
  const QList<QPointF> points = series_->points();
  for (qsizetype i = 0; i < points.size(); ++i) {
    const QPointF at = chart_->mapToPosition(points.at(i), series_);
    const QPointF tip(at.x(), at.y() - kConnectorLength);
    painter->setPen(series_->color());
    painter->drawLine(at, tip);

    const QSizeF textSize = metrics.size(Qt::TextSingleLine, markTexts.at(i));
    QRectF box(0, 0, textSize.width() + 2 * kBoxPadding, textSize.height());
    box.moveCenter(QPointF(tip.x(), tip.y() - box.height() / 2));
    painter->setPen(Qt::black);
    painter->setBrush(kBoxColor);
    painter->drawRect(box);
    painter->drawText(box, Qt::AlignCenter, markTexts.at(i));
  }
}

void ValueMarks::refresh() {
  prepareGeometryChange();
  update();
}
