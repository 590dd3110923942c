#ifndef CORE_CALCULATE_H
#define CORE_CALCULATE_H

#include <string>
#include <string_view>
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

// Receives the report entries (Windows-1251) one by one in report order, and
// a notice when a series is complete. An entry's text lives only for the
// call.
class CalculationSink {
 public:
  virtual ~CalculationSink() = default;
  virtual void Entry(std::string_view entry) = 0;
  virtual void SeriesCompleted(SeriesResult) {}
};

// The whole calculation: for every series column, the fit, the residual
// table, the turning-point test, the forecast and the closing entry, then the
// series' trend values appended to the list, unless the list is null (no one
// reads them, and they are a tenth of the work). Only reads the table and the
// parameters; numbers are read and written with the decimal separator given.
// Series are calculated in order, each entry handed on as soon as it is made.
// Throws CalculationError at the first failing series, after that series'
// entries up to its failing step; everything passed on before stays. The
// error names the series' first cell that is not a number when that is what
// failed. Column 0 is never read: the time of data row i is i.
void Calculate(const DataTable& table, const TableParameters& parameters, char decimal, CalculationSink& sink,
               std::vector<std::string>* forecastList);

}  // namespace vega

#endif
