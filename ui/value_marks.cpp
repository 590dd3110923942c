#include "ui/value_marks.h"

#include <QChart>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPaintEngine>
#include <QPainter>
#include <QValueAxis>
#include <QXYSeries>
#include <algorithm>
#include <cmath>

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
  connect(chart, &QGraphicsWidget::geometryChanged, this, &ValueMarks::chartResized);
  connect(chart, &QChart::plotAreaChanged, this, &ValueMarks::refresh);
  connect(series, &QXYSeries::pointAdded, this, &ValueMarks::pointsChanged);
  connect(series, &QXYSeries::pointsRemoved, this, &ValueMarks::pointsChanged);
  connect(series, &QXYSeries::pointsReplaced, this, &ValueMarks::pointsChanged);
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

// A page of several hundred marks must paint in a few milliseconds, and a
// page is painted more than once. So the marks are drawn once into a picture
// of their own, kept until the points, the axes or the chart's size change,
// and every painting after that only copies it. Other devices than images
// and the screen (an SVG file) get the marks themselves, their text as text.
void ValueMarks::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
  if (marksStale_) layOutTexts();
  if (painter->paintEngine()->type() != QPaintEngine::Raster) {
    drawMarks(*painter, false);
    return;
  }
  const QRectF area = boundingRect();
  const qreal scale = painter->deviceTransform().m11();
  if (layerStale_ || scale != layerScale_) {
    layer_ = QImage((area.size() * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    // A chart not laid out yet, or too large for a picture, is drawn on.
    if (layer_.isNull()) {
      drawMarks(*painter, true);
      return;
    }
    layer_.setDevicePixelRatio(scale);
    layer_.fill(Qt::transparent);
    QPainter layerPainter(&layer_);
    layerPainter.translate(-area.topLeft());
    drawMarks(layerPainter, true);
    layerStale_ = false;
    layerScale_ = scale;
  }
  painter->drawImage(area.topLeft(), layer_);
}

QVariant ValueMarks::itemChange(GraphicsItemChange change, const QVariant& value) {
  // Hidden marks keep no picture.
  if (change == ItemVisibleHasChanged && !value.toBool()) {
    layer_ = QImage();
    layerStale_ = true;
  }
  return QGraphicsObject::itemChange(change, value);
}

// The texts are laid out once per page, each as glyphs of the chart's font,
// instead of being shaped again at every drawing; the connectors and boxes,
// upright lines on the pixel grid, are filled rectangles, which cost a
// fraction of drawn lines and look the same.
void ValueMarks::drawMarks(QPainter& painter, bool asGlyphs) {
  painter.setClipRect(boundingRect());
  painter.setFont(chart_->font());
  painter.setPen(Qt::black);
  const QFontMetricsF metrics(chart_->font());
  const qreal boxHeight = std::round(metrics.height());
  // The points on the plot area's edges map onto it give or take a rounding.
  const QRectF plotArea = chart_->plotArea().adjusted(-1, -1, 1, 1);
  const QColor connectorColor = series_->color();
  QGlyphRun run;
  run.setRawFont(font_);
  const QList<QPointF> points = series_->points();
  for (qsizetype i = 0; i < points.size() && i < marks_.size(); ++i) {
    const QPointF at = chart_->mapToPosition(points.at(i), series_);
    if (!plotArea.contains(at)) continue;
    const QPointF tip(std::round(at.x()), std::round(at.y()) - kConnectorLength);
    painter.fillRect(QRectF(tip.x(), tip.y(), 1, kConnectorLength), connectorColor);

    const MarkText& mark = marks_.at(i);
    const qreal boxWidth = std::round(mark.width + 2 * kBoxPadding);
    const QRectF box(tip.x() - std::round(boxWidth / 2), tip.y() - boxHeight, boxWidth, boxHeight);
    painter.fillRect(box, Qt::black);
    painter.fillRect(box.adjusted(1, 1, -1, -1), kBoxColor);
    const QPointF origin(box.left() + kBoxPadding, box.top() + metrics.ascent());
    if (asGlyphs && mark.glyphCount > 0) {
      run.setRawData(glyphs_.constData() + mark.firstGlyph, glyphPositions_.constData() + mark.firstGlyph,
                     mark.glyphCount);
      painter.drawGlyphRun(origin, run);
    } else {
      painter.drawText(origin, mark.text);
    }
  }
}

void ValueMarks::refresh() {
  layerStale_ = true;
  update();
}

// The marks cover the chart: only its size changes their bounds.
void ValueMarks::chartResized() {
  prepareGeometryChange();
  refresh();
}

void ValueMarks::pointsChanged() {
  marksStale_ = true;
  refresh();
}

void ValueMarks::layOutTexts() {
  font_ = QRawFont::fromFont(chart_->font());
  const QFontMetricsF metrics(chart_->font());
  const QStringList markTexts = texts();
  marks_.clear();
  marks_.reserve(markTexts.size());
  glyphs_.clear();
  glyphPositions_.clear();
  QList<QPointF> advances;
  for (const QString& text : markTexts) {
    MarkText mark{text, 0, glyphs_.size(), 0};
    // A character maps to one glyph at most; fewer come back where the font
    // merges some.
    int count = static_cast<int>(text.size());
    glyphs_.resize(mark.firstGlyph + count);
    quint32* glyphs = glyphs_.data() + mark.firstGlyph;
    advances.resize(count);
    const bool found = font_.isValid() && font_.glyphIndexesForChars(text.constData(), count, glyphs, &count) &&
                       std::find(glyphs, glyphs + count, 0u) == glyphs + count &&
                       font_.advancesForGlyphIndexes(glyphs, advances.data(), count);
    if (found && count > 0) {
      glyphs_.resize(mark.firstGlyph + count);
      mark.glyphCount = count;
      for (int g = 0; g < count; ++g) {
        glyphPositions_.append(QPointF(mark.width, 0));
        mark.width += advances.at(g).x();
      }
    } else {
      glyphs_.resize(mark.firstGlyph);
      mark.width = metrics.horizontalAdvance(text);
    }
    marks_.append(mark);
  }
  marksStale_ = false;
}
