#ifndef UI_CHART_LOOK_H
#define UI_CHART_LOOK_H

#include <QColor>
#include <QString>

// What every chart of a series shows, in the chart window and on paper: its
// title, the names and colours of its lines and of the forecast bounds.
inline const QString kChartTitle = QStringLiteral("График прогноза");
// Before a series' own title; a default title "Y<k>" is not repeated.
inline const QString kNamedChartTitle = QStringLiteral("График прогноза: %1");
inline const QString kActualTitle = QStringLiteral("Фактические значения");
inline const QString kTrendTitle = QStringLiteral("Прогнозные значения");
inline const QString kBoundsTitle = QStringLiteral("Границы прогноза");
inline const QColor kActualColor = Qt::red;
inline const QColor kTrendColor = Qt::blue;
inline const QColor kBandColor(173, 216, 230);
inline constexpr int kLineWidth = 2;

#endif
