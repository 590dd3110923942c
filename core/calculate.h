#ifndef CORE_CALCULATE_H
#define CORE_CALCULATE_H

#include <string>
#include <vector>

#include "core/data_table.h"
#include "core/forecast.h"
#include "core/table_parameters.h"
#include "core/trend_fit.h"
#include "core/turning_points.h"

namespace vega {

// What one completed series gave, for tools that want the values themselves.
// Owns its parts, so that a sink may keep it.
struct SeriesResult {
  std::string title;  // Windows-1251
  TrendFit fit;
  TurningPointResult turningPoints;
  std::vector<ForecastRow> forecast;
  float studentCoefficient = 0;
};

// Receives the report entries (Windows-1251) one by one, right after each
// is made, and a notice when a series is complete.
class CalculationSink {
 public:
  virtual ~CalculationSink() = default;
  virtual void Entry(std::string entry) = 0;
  virtual void SeriesCompleted(SeriesResult) {}
};

// The whole calculation: for every series column, the fit, the residual
// table, the turning-point test, the forecast and the closing entry, then the
// series' trend values appended to the list. Only reads the table and the
// parameters; numbers are read and written with the decimal separator given.
// Throws CalculationError at the first failure; everything appended before
// stays.
void Calculate(const DataTable& table, const TableParameters& parameters, char decimal, CalculationSink& sink,
               std::vector<std::string>& forecastList);

}  // namespace vega

#endif
