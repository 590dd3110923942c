#include "ui/chart_axes.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kMostXSteps = 10;
constexpr int kMostYSteps = 5;
constexpr qreal kLargest = std::numeric_limits<qreal>::max();

// A step of 1, 2 or 5 times a power of ten that cuts the finite, positive
// span into at most `mostSteps` parts; the span itself where it is too
// small for powers of ten to cut.
qreal RoundStep(qreal span, int mostSteps) {
  qreal step = std::pow(10.0, std::floor(std::log10(span / mostSteps)));
  if (!(step > 0)) return span;
  for (;;) {
    for (const qreal factor : {1.0, 2.0, 5.0}) {
      if (span / (step * factor) <= mostSteps) return step * factor;
    }
    step *= 10;
  }
}

// `value` moved down, or `up`, to a whole number of steps, unless that
// leaves the doubles or, with a step finer than the value's precision,
// moves the wrong way.
qreal Widened(qreal value, qreal step, bool up) {
  const qreal steps = value / step;
  const qreal widened = (up ? std::ceil(steps) : std::floor(steps)) * step;
  const bool outwards = up ? widened >= value : widened <= value;
  return std::isfinite(widened) && outwards ? widened : value;
}

}  // namespace

void PointBounds::take(const QList<QPointF>& points) {
  for (const QPointF& point : points) {
    minX = std::min(minX, point.x());
    maxX = std::max(maxX, point.x());
    minY = std::min(minY, point.y());
    maxY = std::max(maxY, point.y());
  }
}

ChartAxes FitAxes(const PointBounds& bounds) {
  ChartAxes axes;
  axes.x.min = bounds.minX;
  axes.x.max = std::max(bounds.maxX, bounds.minX + 1);
  axes.x.step = std::max(1.0, RoundStep(axes.x.max - axes.x.min, kMostXSteps));

  // A flat line still gets a range around it, within the doubles.
  const qreal margin = bounds.minY == bounds.maxY ? std::max(1.0, std::fabs(bounds.minY) / 10) : 0;
  qreal minY = std::max(bounds.minY - margin, -kLargest);
  qreal maxY = std::min(bounds.maxY + margin, kLargest);
  const qreal span = maxY - minY;
  if (std::isfinite(span)) {
    const qreal step = RoundStep(span, kMostYSteps);
    axes.y = {Widened(minY, step, false), Widened(maxY, step, true), step};
  } else {
    // A span wider than the doubles keeps the bare range, cut as evenly.
    axes.y = {minY, maxY, maxY / kMostYSteps - minY / kMostYSteps};
  }
  return axes;
}

LabelSpacing SpaceLabels(int count, qreal widest, qreal gap, qreal perPosition) {
  LabelSpacing spacing;
  if (count <= 0) return spacing;
  // Positions with no room at all, or too little for two labels, show the first alone.
  const qreal needed = perPosition > 0 ? std::ceil((widest + gap) / perPosition) : count;
  spacing.step = needed < count ? std::max(1, static_cast<int>(needed)) : count;
  for (int position = 1; position <= count; position += spacing.step) spacing.positions.append(position);
  return spacing;
}
