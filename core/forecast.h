#ifndef CORE_FORECAST_H
#define CORE_FORECAST_H

#include <functional>
#include <string>
#include <vector>

#include "core/trend_fit.h"

namespace vega {

struct ForecastRow {
  int t = 0;  // the position N + k
  int k = 0;
  float yp = 0;
  float halfWidth = 0;
  float lower = 0;
  float upper = 0;
};

// What a completed series of a calculation leaves beside its trend values:
// its title and its forecast rows (positions N + 1 ... N + L).
struct SeriesForecast {
  std::string title;  // Windows-1251
  std::vector<ForecastRow> rows;
};

// The square-root factor of the prediction interval at N + 1: the report's
// "Student coefficient".
float StudentCoefficient(const TrendFit& fit, int dataRows);
// The forecast of lead steps 1 to L after N data rows; each row is handed to
// `onRow`, when given, as soon as it is made.
std::vector<ForecastRow> ForecastSeries(const TrendFit& fit, int dataRows, int leadPeriod,
                                        const std::function<void(const ForecastRow&)>& onRow = {});

// Appends the trend values at the positions 1 to N + L as general-format texts.
void AppendForecastList(std::vector<std::string>& list, const TrendFit& fit, int dataRows, int leadPeriod,
                        char decimal);

// A line of the trend value list; "" at or beyond its end.
const std::string& ForecastLine(const std::vector<std::string>& list, long long index);

}  // namespace vega

#endif
