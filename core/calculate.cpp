#include "core/calculate.h"

#include <utility>

#include "core/errors.h"
#include "core/report.h"


namespace vega {
namespace {

void CalculateSeries(const DataTable& table, int column, int dataRows, int leadPeriod, char decimal,
                     CalculationSink& sink, std::vector<std::string>& forecastList) {
  const std::string& title = table.Cell(column, 0);
  sink.Entry(report::HeadingEntry(title));

  TrendFit fit = FitCoefficients(table, column, decimal);
  sink.Entry(report::MeansEntry("Tcp", fit.tcp, decimal));
  sink.Entry(report::MeansEntry("Ycp", fit.ycp, decimal));
  sink.Entry(report::MeansEntry("a1", fit.a1, decimal));
  sink.Entry(report::MeansEntry("a0", fit.a0, decimal));
  sink.Entry(report::FormulaEntry(fit, decimal));

  sink.Entry(report::ResidualHeaderEntry());
  for (int j = 1; j <= fit.n; ++j) sink.Entry(report::ResidualRowEntry(FitResidualRow(fit, j), decimal));
  FitStandardError(fit, dataRows);

  const TurningPointResult turningPoints = TestTurningPoints(fit);
  sink.Entry(report::TurningPointEntry(turningPoints));

  sink.Entry(report::ForecastHeaderEntry());
  // The coefficient is the interval's factor at the first forecast position,
  // the same for every row.
  const float student = StudentCoefficient(fit, dataRows);
  std::vector<ForecastRow> forecast;
  forecast.reserve(static_cast<size_t>(leadPeriod));
  for (int k = 1; k <= leadPeriod; ++k) {
    forecast.push_back(ForecastAt(fit, dataRows, k));
    sink.Entry(report::ForecastRowEntry(forecast.back(), decimal));
  }
  sink.Entry(report::ClosingEntry(student, decimal));

  AppendForecastList(forecastList, fit, dataRows, leadPeriod, decimal);
  sink.SeriesCompleted(SeriesResult{title, std::move(fit), turningPoints, std::move(forecast), student});
}

}  // namespace

void Calculate(const DataTable& table, const TableParameters& parameters, char decimal, CalculationSink& sink,
               std::vector<std::string>& forecastList) {
  sink.Entry(report::TitleEntry());
  try {
    for (int column = 1; column < table.ColCount(); ++column) {
      CalculateSeries(table, column, parameters.DataRows(), parameters.LeadPeriod(), decimal, sink, forecastList);
    }
  } catch (const Error&) {
    // Every failure, whatever its cause, is one input error for the user.
    throw CalculationError();
  }
}

}  // namespace vega
