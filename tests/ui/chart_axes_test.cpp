// The chart's axes for the points it shows: whatever the values, each axis
// gets a finite range that is not empty, holds the points, and is cut into
// a few finite steps (a step too small for its range would freeze the
// chart drawing its ticks).
#include <QtTest>
#include <cmath>
#include <limits>

#include "ui/chart_axes.h"

namespace {

constexpr double kLargest = std::numeric_limits<double>::max();
// The smallest positive double, about 4.9e-324; dividing it into steps underflows to zero.
constexpr double kSmallest = std::numeric_limits<double>::denorm_min();

// At most this many steps along an axis, the ends widened to whole steps.
constexpr double kMostXTicks = 11;
constexpr double kMostYTicks = 7;

// A failed check returns from this helper alone: the test is marked as failed, but its caller goes
// on to the next axis.
void CheckAxis(const AxisScale& axis, double low, double high, double mostTicks) {
  QVERIFY2(std::isfinite(axis.min) && std::isfinite(axis.max),
           qPrintable(QStringLiteral("range [%1, %2]").arg(axis.min).arg(axis.max)));
  QVERIFY(axis.min < axis.max);
  QVERIFY(axis.min <= low);
  QVERIFY(axis.max >= high);
  QVERIFY(std::isfinite(axis.step) && axis.step > 0);
  // Each end is divided before subtracting, because max - min can overflow. With ends at ±1.7e308
  // and a step of 1e308 this gives 1.7 + 1.7 = 3.4, where the plain difference would be infinite.
  QVERIFY2(axis.max / axis.step - axis.min / axis.step <= mostTicks,
           qPrintable(QStringLiteral("step %1 over [%2, %3]").arg(axis.step).arg(axis.min).arg(axis.max)));
}

}  // namespace

// Lets an AxisScale be a column of a test table; it has to stand outside any namespace.
Q_DECLARE_METATYPE(AxisScale)

class ChartAxesTest : public QObject {
  Q_OBJECT

 private slots:
  void rangesHoldThePoints_data();
  void rangesHoldThePoints();
  void roundSteps_data();
  void roundSteps();
};

void ChartAxesTest::rangesHoldThePoints_data() {
  QTest::addColumn<QList<QPointF>>("points");
  // Low and high are equal here, so the axis has to be widened to get a range at all.
  const auto flat = [](double y) { return QList<QPointF>{{1, y}, {2, y}, {3, y}}; };
  QTest::newRow("flat line of zeros") << flat(0);
  QTest::newRow("flat negative line") << flat(-250);
  QTest::newRow("flat line of the largest double") << flat(kLargest);
  QTest::newRow("flat line of the most negative double") << flat(-kLargest);
  QTest::newRow("flat line of the smallest double") << flat(kSmallest);
  QTest::newRow("one point") << QList<QPointF>{{1, 7}};
  QTest::newRow("one point at zero") << QList<QPointF>{{1, 0}};
  QTest::newRow("span beyond the largest double") << QList<QPointF>{{1, -kLargest}, {2, kLargest}};
  QTest::newRow("largest double and zero") << QList<QPointF>{{1, 0}, {2, kLargest}};
  // Rounding 1.7e308 up to a whole step of 5e307 would give 2e308, past the largest double of
  // about 1.8e308.
  QTest::newRow("step widening past the largest double") << QList<QPointF>{{1, 0}, {2, 1.7e308}};
  QTest::newRow("span of the smallest double") << QList<QPointF>{{1, 0}, {2, kSmallest}};
  QTest::newRow("tiny values") << QList<QPointF>{{1, 1e-300}, {2, 3e-300}};
  // No double lies between these two, so a finer step would be lost when added to either.
  QTest::newRow("one step of a large value") << QList<QPointF>{{1, 1e300}, {2, std::nextafter(1e300, 2e300)}};
  QTest::newRow("many points") << QList<QPointF>{{1, 3}, {600, -4}};
}

void ChartAxesTest::rangesHoldThePoints() {
  QFETCH(QList<QPointF>, points);
  PointBounds bounds;
  bounds.take(points);
  // An empty list taken last must not make the bounds count as empty again.
  bounds.take({});
  QVERIFY(!bounds.empty());

  const ChartAxes axes = FitAxes(bounds);

  CheckAxis(axes.x, bounds.minX, bounds.maxX, kMostXTicks);
  CheckAxis(axes.y, bounds.minY, bounds.maxY, kMostYTicks);
  // Whole-number steps along x.
  QCOMPARE(axes.x.step, std::round(axes.x.step));
}

// Ordinary values get round steps and ends on whole steps.
void ChartAxesTest::roundSteps_data() {
  QTest::addColumn<QList<QPointF>>("points");
  QTest::addColumn<AxisScale>("x");
  QTest::addColumn<AxisScale>("y");
  // The y values 10.2 to 13.9 widen to the whole steps 10 and 14, four steps of 1, while x keeps
  // its own ends 1 and 7.
  QTest::newRow("worked example") << QList<QPointF>{{1, 10.2}, {5, 13.9}, {7, 12}} << AxisScale{1, 7, 1}
                                  << AxisScale{10, 14, 1};
  QTest::newRow("flat line of zeros") << QList<QPointF>{{1, 0}, {2, 0}} << AxisScale{1, 2, 1} << AxisScale{-1, 1, 0.5};
  // The y range is centred on 50 and cut into six steps of 2; the x ends stay at the data, 5.8
  // steps of 5 apart.
  QTest::newRow("flat line") << QList<QPointF>{{1, 50}, {30, 50}} << AxisScale{1, 30, 5} << AxisScale{44, 56, 2};
  // A single x still needs a range, so the axis runs on to 2.
  QTest::newRow("one point") << QList<QPointF>{{1, -3}} << AxisScale{1, 2, 1} << AxisScale{-4, -2, 0.5};
}

void ChartAxesTest::roundSteps() {
  QFETCH(QList<QPointF>, points);
  QFETCH(AxisScale, x);
  QFETCH(AxisScale, y);
  PointBounds bounds;
  bounds.take(points);

  const ChartAxes axes = FitAxes(bounds);

  // Doubles are compared with a small relative tolerance, so rounding in the last digits does not
  // fail a row.
  QCOMPARE(axes.x.min, x.min);
  QCOMPARE(axes.x.max, x.max);
  QCOMPARE(axes.x.step, x.step);
  QCOMPARE(axes.y.min, y.min);
  QCOMPARE(axes.y.max, y.max);
  QCOMPARE(axes.y.step, y.step);
}

// The axes are plain arithmetic on points, so no GUI application is needed.
QTEST_GUILESS_MAIN(ChartAxesTest)
#include "chart_axes_test.moc"
