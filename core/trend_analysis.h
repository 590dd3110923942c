#ifndef CORE_TREND_ANALYSIS_H
#define CORE_TREND_ANALYSIS_H

#include <optional>
#include <string>
#include <vector>

#include "core/trend_forms.h"

namespace vega {

// The confidence levels, in per cent, that the analysis offers.
inline constexpr int kConfidenceLevels[] = {90, 95, 99};
inline constexpr int kDefaultConfidenceLevel = 95;
bool IsConfidenceLevel(int percent);

// What the analysis reads of one series of a calculation: its title and
// its values at the positions 1 ... n, as the cells gave them.
struct SeriesValues {
  std::string title;  // Windows-1251
  std::vector<double> y;
};

// The input of the analysis: the series of one calculation with the
// parameters it ran with, kept as they were, so that neither a later edit
// of the table nor a change of the parameters alters the analysis of that
// calculation.
struct CalculationValues {
  int dataRows = 0;    // N: the forecasts continue after it
  int leadPeriod = 0;  // L
  std::vector<SeriesValues> series;
  // The labels of the positions 1 ... N + L (PositionLabels), Windows-1251.
  std::vector<std::string> labels;
};

// A coefficient of the line with its standard error and t statistic.
struct Coefficient {
  Figure value;
  Figure se;
  Figure t;
  std::optional<bool> significant;  // |t| above the critical t
};

// The turning points in their textbook form: the t of 2 ... n - 1 where the
// residual lies strictly above both neighbours or strictly below both,
// against floor(2(n - 2)/3 - z sqrt((16n - 29)/90)).
struct TextbookTurningPoints {
  Undefined why = Undefined::kNone;
  int count = 0;
  int bound = 0;
  bool random = false;  // count above the bound
};

enum class Autocorrelation { kPositive, kInconclusive, kNone, kNegative };

struct DurbinWatsonTest {
  Figure d;
  Figure lower;  // dL at 5 %, whatever the level
  Figure upper;  // dU
  std::optional<Autocorrelation> verdict;
};

// A forecast position of the line with its two intervals at the level.
struct IntervalRow {
  int t = 0;  // N + k
  std::string label;  // of the position t, Windows-1251
  Figure yp;
  Figure predictionLower;
  Figure predictionUpper;
  Figure confidenceLower;
  Figure confidenceUpper;
};

struct SeriesAnalysis {
  std::string title;  // Windows-1251
  int n = 0;
  int level = kDefaultConfidenceLevel;
  // The line a0 + a1 t, its coefficients tested at the level.
  Coefficient a0;
  Coefficient a1;
  Figure tCritical;  // t(1 - alpha/2; n - 2)
  Figure r2;
  Figure f;          // R^2 (n - 2) / (1 - R^2)
  Figure fCritical;  // F(1 - alpha; 1, n - 2)
  std::optional<bool> equationSignificant;
  Figure s;  // S'
  Figure mape;
  std::optional<bool> accurate;  // the mean approximation error at most 10 %
  TextbookTurningPoints turningPoints;
  DurbinWatsonTest durbinWatson;
  std::vector<IntervalRow> intervals;
  // Every form in the order of kTrendForms, the linear one first.
  std::vector<FormFit> forms;
  // The form with the largest R^2; ties go to fewer coefficients, then to
  // the order of the forms. None when no form has an R^2.
  std::optional<TrendForm> best;
};

// The mean approximation error that still counts as good accuracy.
inline constexpr double kGoodAccuracyPercent = 10;

// The analysis of one series at `level` per cent, in double precision:
// the values at positions 1 ... n, forecasts at N + 1 ... N + L.
SeriesAnalysis AnalyzeSeries(const SeriesValues& series, int dataRows, int leadPeriod, int level);

// Every series of a calculation, its forecasts labelled.
std::vector<SeriesAnalysis> AnalyzeCalculation(const CalculationValues& values, int level);
// Gives each forecast of `analysis` its label among the positions' `labels`.
void LabelForecasts(SeriesAnalysis& analysis, const std::vector<std::string>& labels);

// The values of a series as the analysis reads them.
std::vector<double> AnalysisValues(const std::vector<long double>& cells);

}  // namespace vega

#endif
