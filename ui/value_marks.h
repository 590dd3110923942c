#ifndef UI_VALUE_MARKS_H
#define UI_VALUE_MARKS_H

#include <QGraphicsObject>
#include <QString>
#include <QStringList>

#include "core/locale_separators.h"

class QChart;
class QXYSeries;

// A chart value as its mark shows it: the pattern "#,##0.###", that is the
// digits with the separators' decimal separator and their grouping put
// between each three integer digits (none when it is empty).
QString ValueMarkText(long double value, const vega::LocaleSeparators& separators);

// The value marks of one line series: above each point, a short connector
// and a box with the point's value. Qt's own point labels cannot group
// digits, so the marks are painted here, placed through the chart's own
// value-to-position mapping and repainted whenever the points, the axes or
// the plot area move. Shown or hidden with the item's visibility; hidden at
// first.
class ValueMarks : public QGraphicsObject {
  Q_OBJECT

 public:
  // `separators` must outlive the marks.
  ValueMarks(QChart* chart, QXYSeries* series, const vega::LocaleSeparators& separators);

  // The texts of the marks, point by point.
  QStringList texts() const;

  QRectF boundingRect() const override;
  void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

 private:
  void refresh();

  QChart* chart_;
  QXYSeries* series_;
  const vega::LocaleSeparators& separators_;

  Q_DISABLE_COPY(ValueMarks)
};

#endif
