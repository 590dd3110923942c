#ifndef UI_VALUE_MARKS_H
#define UI_VALUE_MARKS_H

#include <QGraphicsObject>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QRawFont>
#include <QString>
#include <QStringList>

#include "core/locale_separators.h"

class QChart;
class QXYSeries;

// A chart value as its mark shows it: the pattern "#,##0.###", that is the
// digits with the separators' decimal separator and their grouping put
// between each three integer digits (none when it is empty).
QString ValueMarkText(long double value, const vega::LocaleSeparators& separators);

// The value marks of one line series: above each point inside the plot
// area, a short connector and a box with the point's value, each mark over
// the ones before it. Qt's own point labels cannot group digits, so the
// marks are painted here, placed through the chart's own value-to-position
// mapping and repainted whenever the points, the axes or the plot area move.
// Shown or hidden with the item's visibility; hidden at first.
class ValueMarks : public QGraphicsObject {
  Q_OBJECT

 public:
  // `separators` must outlive the marks.
  ValueMarks(QChart* chart, QXYSeries* series, const vega::LocaleSeparators& separators);

  // The texts of the marks, point by point.
  QStringList texts() const;

  QRectF boundingRect() const override;
  void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

 protected:
  QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;

 private:
  // A mark's text, its width and, where the font holds every character, its
  // glyphs: `glyphCount` entries from `firstGlyph` of the glyph lists.
  struct MarkText {
    QString text;
    qreal width = 0;
    qsizetype firstGlyph = 0;
    int glyphCount = 0;
  };

  void refresh();
  void chartResized();
  void pointsChanged();
  void layOutTexts();
  // The marks of the points inside the plot area, their texts as glyphs or
  // as text.
  void drawMarks(QPainter& painter, bool asGlyphs);

  QChart* chart_;
  QXYSeries* series_;
  const vega::LocaleSeparators& separators_;
  // Laid out at the first painting after the points change.
  QList<MarkText> marks_;
  QList<quint32> glyphs_;
  QList<QPointF> glyphPositions_;  // from the start of the glyph's text
  QRawFont font_;
  bool marksStale_ = true;
  // The marks as last drawn, at `layerScale_` device pixels to a unit.
  QImage layer_;
  qreal layerScale_ = 0;
  bool layerStale_ = true;

  Q_DISABLE_COPY(ValueMarks)
};

#endif
