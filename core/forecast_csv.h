#ifndef CORE_FORECAST_CSV_H
#define CORE_FORECAST_CSV_H

#include <string>
#include <vector>

#include "core/forecast.h"
#include "core/text_block.h"

namespace vega {

// The forecast of a calculation as CSV records (Windows-1251 fields): the
// header "Ряд", "t", "Метка", "Yp(t)", "Нижняя граница", "Верхняя граница",
// then for each series, in order, one record per position 1 ... N + L with
// its label and the trend value of the forecast list; the bounds are empty
// for the fitted positions 1 ... N. `forecastList` holds the series' N + L
// trend values one series after another, as the calculation appended them;
// `labels` the labels of the positions 1 ... N + L (a position without one
// gets an empty field).
TextBlock ForecastRecords(const std::vector<SeriesForecast>& series, const std::vector<std::string>& forecastList,
                          const std::vector<std::string>& labels, char decimal);

}  // namespace vega

#endif
