/*
 * Gives the document writers their measures in points and their chart pictures. The measuring
 * functions lay text out on a one-pixel image set to 72 dots an inch, where a pixel is a point.
 */
#include "ui/work_files.h"

#include <QBuffer>

#include "core/errors.h"
#include "ui/work_chart.h"
#include "ui/work_content.h"
#include "ui/work_pages.h"

namespace {

const char kNoPicture[] = "Не удалось получить рисунок графика";
// Charts in documents: twice the layout's size, sharp on paper and on screen.
constexpr qreal kPictureScale = 2;
constexpr qreal kPointsPerMm = 72 / 25.4;

// Measures in points: a device of 72 dots an inch.
class PointDevice {
 public:
  PointDevice() : image_(1, 1, QImage::Format_RGB32) {
    // Qt keeps the resolution in whole dots per metre: 72 / 0.0254 is 2834.6, rounded to 2835.
    image_.setDotsPerMeterX(qRound(72 / 0.0254));
    image_.setDotsPerMeterY(qRound(72 / 0.0254));
  }
  QImage& Get() { return image_; }

 private:
  QImage image_;
};

}  // namespace

qreal TextWidthPoints() { return (vega::print::kPageWidthMm - 2 * vega::print::kMarginMm) * kPointsPerMm; }

TableLayout MeasureTable(const WorkContent& work) {
  PointDevice points;
  TableLayout layout;
  layout.widths = WorkColumnWidths(work, points.Get());
  layout.groups = vega::print::ColumnGroups(layout.widths, TextWidthPoints());
  // Keeps at least one group, so that a caller looping over the groups still writes a table.
  if (layout.groups.empty()) layout.groups.push_back({0, -1});
  return layout;
}

qreal MonoPoints(const WorkContent& work) {
  PointDevice points;
  return WorkMonoPoints(work, points.Get(), TextWidthPoints());
}

QByteArray ChartPng(const WorkSeries& series) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  // A picture that cannot be encoded ends the export with an error instead of leaving an empty
  // chart.
  if (!WorkChartImage(series, kPictureScale).save(&buffer, "PNG")) throw vega::Error(kNoPicture);
  return bytes;
}
