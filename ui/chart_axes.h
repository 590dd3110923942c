#ifndef UI_CHART_AXES_H
#define UI_CHART_AXES_H

#include <QList>
#include <QPointF>
#include <limits>

// The smallest and largest coordinates of the points taken so far.
struct PointBounds {
  qreal minX = std::numeric_limits<qreal>::infinity();
  qreal maxX = -std::numeric_limits<qreal>::infinity();
  qreal minY = std::numeric_limits<qreal>::infinity();
  qreal maxY = -std::numeric_limits<qreal>::infinity();

  void take(const QList<QPointF>& points);
  bool empty() const { return minX > maxX; }
};

// One axis: its finite range, never empty, and the finite, positive step
// between its ticks.
struct AxisScale {
  qreal min = 0;
  qreal max = 0;
  qreal step = 0;
};

struct ChartAxes {
  AxisScale x;
  AxisScale y;
};

// The axes for points within `bounds` (not empty, finite coordinates), as
// automatic scaling makes them: whole-number steps along x, round values
// along y, a flat line with room around it, and about ten steps along x
// and five along y at most.
ChartAxes FitAxes(const PointBounds& bounds);

// The positions 1 ... `count` that get a label on the x axis: the first and
// then every `step`-th, the smallest step at which labels `widest` pixels wide
// and `gap` apart do not overlap where a position is `perPosition` pixels
// from the next; the first alone when the positions have no room at all.
struct LabelSpacing {
  int step = 1;
  QList<int> positions;
};
LabelSpacing SpaceLabels(int count, qreal widest, qreal gap, qreal perPosition);

#endif
