/*
 * Turns the chart window into a PNG or SVG picture, for a file's bytes or for the clipboard. A
 * filter text picks a row of the table, and that row fixes the kind and the scale. Both kinds go
 * through the same painting routine and differ in the device painted on: an image for PNG and the
 * clipboard, a generator filling a byte buffer for SVG. A picture that cannot be made ends in a
 * vega::Error.
 */
#include "ui/chart_export.h"

#include <QBuffer>
#include <QChart>
#include <QChartView>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QSvgGenerator>

#include "core/errors.h"

namespace {

const char kNoPicture[] = "Не удалось получить рисунок графика";

enum class PictureKind { Png, Svg };
struct PictureFilter {
  const char* filter;
  PictureKind kind;
  // Read for PNG only; an SVG takes the window's size as it is.
  qreal scale;  // of the window's size
};
const PictureFilter kPictureFilters[] = {
    {"Рисунок PNG (*.png)", PictureKind::Png, 1},
    {"Рисунок PNG, вдвое крупнее (*.png)", PictureKind::Png, 2},
    {"Рисунок SVG (*.svg)", PictureKind::Svg, 1},
};

const PictureFilter& ChosenFilter(const QString& chosen) {
  for (const PictureFilter& filter : kPictureFilters) {
    if (QString::fromUtf8(filter.filter) == chosen) return filter;
  }
  return kPictureFilters[0];
}

// The chart is laid out afresh at the window's size for the picture and
// then put back.
void PaintScene(const ChartScene& scene, QPainter& painter) {
  const QSize size = scene.window.size();
  const QRect whole(QPoint(), size);
  const QRect title(0, 0, size.width(), scene.title.height());
  painter.setRenderHint(QPainter::Antialiasing);
  painter.fillRect(whole, Qt::white);
  painter.setFont(scene.title.font());
  painter.setPen(scene.title.palette().color(QPalette::WindowText));
  painter.drawText(title, Qt::AlignCenter, scene.title.text());
  QChart* chart = scene.chart.chart();
  const QSizeF shown = chart->size();
  // The chart gets all the height below the title, including what the tool and status bars take on
  // screen: a 557 x 336 window with a title 41 high gives it 557 x 295.
  const QSizeF drawn(size.width(), size.height() - title.height());
  chart->resize(drawn);
  scene.chart.scene()->render(&painter, QRectF(QPointF(0, title.height()), drawn), QRectF(chart->pos(), drawn));
  chart->resize(shown);
}

// At the window's size times `scale`; null when too large to make.
QImage SceneImage(const ChartScene& scene, qreal scale) {
  QImage image(scene.window.size() * scale, QImage::Format_ARGB32_Premultiplied);
  if (image.isNull()) return image;
  // Keeps painting in window units: at scale 2, 557 x 336 units fill 1114 x 672 pixels.
  image.setDevicePixelRatio(scale);
  QPainter painter(&image);
  PaintScene(scene, painter);
  return image;
}

// Text sizes as on the screen: the generator's resolution is the window's.
QByteArray SceneSvg(const ChartScene& scene) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  QSvgGenerator generator;
  generator.setOutputDevice(&buffer);
  generator.setSize(scene.window.size());
  generator.setViewBox(QRect(QPoint(), scene.window.size()));
  generator.setResolution(scene.window.logicalDpiY());
  generator.setTitle(scene.title.text());
  {
    // The generator writes the document out when painting ends, so the painter must be gone before
    // the bytes are returned.
    QPainter painter(&generator);
    if (!painter.isActive()) throw vega::Error(kNoPicture);
    PaintScene(scene, painter);
  }
  return bytes;
}

}  // namespace

QStringList PictureFilters() {
  QStringList filters;
  for (const PictureFilter& filter : kPictureFilters) filters << QString::fromUtf8(filter.filter);
  return filters;
}

QByteArray PictureFileBytes(const ChartScene& scene, const QString& filter) {
  const PictureFilter& chosen = ChosenFilter(filter);
  if (chosen.kind == PictureKind::Svg) return SceneSvg(scene);
  QByteArray bytes;
  const QImage image = SceneImage(scene, chosen.scale);
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  // Throwing here stops the save command before it writes, as it needs these bytes first.
  if (image.isNull() || !image.save(&buffer, "PNG")) throw vega::Error(kNoPicture);
  return bytes;
}

void CopyPicture(const ChartScene& scene) {
  const QImage image = SceneImage(scene, 1);
  if (image.isNull()) throw vega::Error(kNoPicture);
  QGuiApplication::clipboard()->setImage(image);
}
