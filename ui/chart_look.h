#ifndef UI_CHART_LOOK_H
#define UI_CHART_LOOK_H

#include <QColor>
#include <QString>
#include <string>

#include "core/data_table.h"
#include "ui/text.h"

// What every chart of a series shows, in the chart window and on paper: its
// title, the names and colours of its lines and of the forecast bounds.
inline const QString kChartTitle = QStringLiteral("График прогноза");
// Before a series' own title; a default title "Y<k>" is not repeated.
inline const QString kNamedChartTitle = QStringLiteral("График прогноза: %1");
inline const QString kActualTitle = QStringLiteral("Фактические значения");
inline const QString kTrendTitle = QStringLiteral("Прогнозные значения");
inline const QString kBoundsTitle = QStringLiteral("Границы прогноза");
// The chart's title for the series of the table's `column` titled `title`
// (Windows-1251): named by its title, unless that is the default one.
inline QString ChartTitleOf(const std::string& title, int column) {
  const bool named = !title.empty() && title != vega::DefaultTitle(column);
  return named ? kNamedChartTitle.arg(FromCp1251(title)) : kChartTitle;
}
inline const QColor kActualColor = Qt::red;
inline const QColor kTrendColor = Qt::blue;
inline const QColor kBandColor(173, 216, 230);
inline constexpr int kLineWidth = 2;

#endif
