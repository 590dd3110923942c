#ifndef UI_CHART_EXPORT_H
#define UI_CHART_EXPORT_H

#include <QByteArray>
#include <QString>
#include <QStringList>

class QChartView;
class QLabel;
class QWidget;

// What a picture of the chart window shows: the chart as shown, under the
// title panel's caption, at the window's size.
struct ChartScene {
  QWidget& window;
  const QLabel& title;
  QChartView& chart;
};

// The save dialog's filters, the first one chosen at first; each writes a
// picture of its own kind and size.
QStringList PictureFilters();

// The file bytes of the picture that the filter `filter` writes, PNG or SVG
// whatever the file's name; the first filter's for one that is not listed.
QByteArray PictureFileBytes(const ChartScene& scene, const QString& filter);

// Puts the picture at the window's size on the clipboard: an empty picture
// would only empty the user's clipboard.
void CopyPicture(const ChartScene& scene);

#endif
