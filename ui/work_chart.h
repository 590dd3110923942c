#ifndef UI_WORK_CHART_H
#define UI_WORK_CHART_H

#include <QImage>
#include <QRectF>
#include <QSizeF>

class QPainter;
struct WorkSeries;

// The chart of a series in the printed work: the actual values, the trend
// line and the forecast bounds, as the chart window draws them, laid out
// at kWorkChartSize and drawn to the size asked for.
inline constexpr QSizeF kWorkChartSize(960, 480);

// As vector graphics, where the painter's device keeps them (a PDF, a printer).
void PaintWorkChart(const WorkSeries& series, QPainter& painter, const QRectF& target);
// A picture for a document: kWorkChartSize times `scale` pixels, its device
// pixel ratio `scale`.
QImage WorkChartImage(const WorkSeries& series, qreal scale);

#endif
