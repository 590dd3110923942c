#include "core/calculate.h"

#include <utility>

#include "core/errors.h"
#include "core/report.h"

namespace vega {
namespace {

// Hands the report's entries on as the fit makes its steps. One buffer
// serves every entry: the report has tens of thousands of rows.
class SeriesReport : public FitSteps {
 public:
  SeriesReport(CalculationSink& sink, char decimal) : sink_(sink), decimal_(decimal) {}

  void Heading(const std::string& title) {
    entry_.clear();
    report::AppendHeadingEntry(entry_, title);
    sink_.Entry(entry_);
  }

  void Coefficients(const TrendFit& fit) override {
    sink_.Entry(report::MeansEntry("Tcp", fit.tcp, decimal_));
    sink_.Entry(report::MeansEntry("Ycp", fit.ycp, decimal_));
    sink_.Entry(report::MeansEntry("a1", fit.a1, decimal_));
    sink_.Entry(report::MeansEntry("a0", fit.a0, decimal_));
    sink_.Entry(report::FormulaEntry(fit, decimal_));
    sink_.Entry(report::ResidualHeaderEntry());
  }

  void Residual(const ResidualRow& row) override {
    entry_.clear();
    report::AppendResidualRowEntry(entry_, row, decimal_);
    sink_.Entry(entry_);
  }

  void Forecast(const ForecastRow& row) {
    entry_.clear();
    report::AppendForecastRowEntry(entry_, row, decimal_);
    sink_.Entry(entry_);
  }

 private:
  CalculationSink& sink_;
  const char decimal_;
  std::string entry_;
};

void CalculateSeries(const DataTable& table, int column, const TableParameters& parameters, char decimal,
                     CalculationSink& sink, std::vector<std::string>* forecastList) {
  const int dataRows = parameters.DataRows();
  const std::string& title = table.Cell(column, 0);
  SeriesReport report(sink, decimal);
  report.Heading(title);

  TrendFit fit = FitTrend(table, column, dataRows, decimal, &report);
  const TurningPointResult turningPoints = TestTurningPoints(fit);
  sink.Entry(report::TurningPointEntry(turningPoints));

  sink.Entry(report::ForecastHeaderEntry());
  // The coefficient is the interval's factor at the first forecast position,
  // the same for every row.
  const float student = StudentCoefficient(fit, dataRows);
  std::vector<ForecastRow> forecast = ForecastSeries(fit, dataRows, parameters.LeadPeriod(),
                                                     [&report](const ForecastRow& row) { report.Forecast(row); });
  sink.Entry(report::ClosingEntry(student, decimal));

  if (forecastList != nullptr) AppendForecastList(*forecastList, fit, dataRows, parameters.LeadPeriod(), decimal);
  sink.SeriesCompleted(SeriesResult{title, std::move(fit), turningPoints, std::move(forecast), student});
}

}  // namespace

void Calculate(const DataTable& table, const TableParameters& parameters, char decimal, CalculationSink& sink,
               std::vector<std::string>* forecastList) {
  sink.Entry(report::TitleEntry());
  try {
    for (int column = 1; column < table.ColCount(); ++column) {
      CalculateSeries(table, column, parameters, decimal, sink, forecastList);
    }
  } catch (const Error&) {
    // Every other failure, an overflow or a zero denominator, is one input
    // error for the user, naming no cell.
    throw CalculationError();
  }
}

}  // namespace vega
