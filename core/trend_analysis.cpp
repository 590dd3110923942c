/*
 * Fits every trend form to a series, picks the best by R^2, and tests the linear one: its
 * coefficients, its equation, its residuals and the intervals of its forecasts. AnalyzeSeries
 * first fills the figures with the reason they would lack a value, then replaces them once there
 * are enough observations, so an early return still leaves a complete result. A figure without a
 * value carries its reason, and the verdict that depends on it stays empty. Sums run in long
 * double and are narrowed to double at the end. AnalyzeCalculation repeats this for each series
 * and adds the forecast labels afterwards.
 */
#include "core/trend_analysis.h"

#include <algorithm>
#include <boost/math/distributions/fisher_f.hpp>
#include <boost/math/distributions/normal.hpp>
#include <boost/math/distributions/students_t.hpp>
#include <cmath>
#include <iterator>

#include "core/durbin_watson_table.h"
#include "core/position_labels.h"

namespace vega {
namespace {

using Real = long double;

// The upper alpha/2 point of Student's t, the upper alpha point of Fisher's
// F with 1 and df degrees of freedom, the upper alpha/2 point of the normal
// distribution; taken as complements, so that no digit goes in 1 - p.
double StudentCritical(double alpha, int df) {
  return boost::math::quantile(boost::math::complement(boost::math::students_t(df), alpha / 2));
}

double FisherCritical(double alpha, int df) {
  return boost::math::quantile(boost::math::complement(boost::math::fisher_f(1, df), alpha));
}

double NormalCritical(double alpha) {
  return boost::math::quantile(boost::math::complement(boost::math::normal(), alpha / 2));
}

// A result too large for a double, or one that is not a number, becomes kOverflow here rather than
// reaching a figure as infinity or NaN.
Figure Stored(Real value) {
  const auto stored = static_cast<double>(value);
  return std::isfinite(stored) ? Figure::Of(stored) : Figure::None(Undefined::kOverflow);
}

// Why the figures that divide by the residual sum have no value when it is
// zero: a constant series says more than the zero residuals it has.
Undefined ZeroResidualReason(const std::vector<double>& y) {
  const bool constant = std::all_of(y.begin(), y.end(), [&](double v) { return v == y[0]; });
  return constant ? Undefined::kConstantSeries : Undefined::kZeroResiduals;
}

TextbookTurningPoints CountTurningPoints(const std::vector<double>& e, int n, double z, Undefined zeroReason) {
  TextbookTurningPoints result;
  if (n < 3) {
    result.why = Undefined::kFewObservations;
    return result;
  }
  // Residuals that are all zero have no turns to judge, so the reason is given and no count or
  // bound is worked out.
  if (std::all_of(e.begin(), e.end(), [](double v) { return v == 0; })) {
    result.why = zeroReason;
    return result;
  }
  for (size_t i = 1; i + 1 < e.size(); ++i) {
    // Both comparisons are strict, so a plateau is no turning point: residuals 0, 2, 2, 0 count
    // none.
    if ((e[i] > e[i - 1] && e[i] > e[i + 1]) || (e[i] < e[i - 1] && e[i] < e[i + 1])) ++result.count;
  }
  // For n = 20 at 95 %: expected 12, deviation sqrt(291/90) = 1.80, and 12 - 1.96 * 1.80 = 8.48
  // gives a bound of 8, so at least 9 turning points are needed to pass.
  const Real expected = 2 * static_cast<Real>(n - 2) / 3;
  const Real deviation = std::sqrt(static_cast<Real>(16 * n - 29) / 90);
  result.bound = static_cast<int>(std::floor(expected - z * deviation));
  result.random = result.count > result.bound;
  return result;
}

DurbinWatsonTest TestDurbinWatson(const std::vector<double>& e, int n, Undefined zeroReason) {
  DurbinWatsonTest test;
  const std::optional<DurbinWatsonBounds> bounds = DurbinWatsonBoundsAt(n);
  if (!bounds) {
    test.d = test.lower = test.upper = Figure::None(Undefined::kFewForDurbinWatson);
    return test;
  }
  test.lower = Figure::Of(bounds->lower);
  test.upper = Figure::Of(bounds->upper);
  Real squares = 0;
  Real differences = 0;
  // d is the sum of squared steps between neighbours over the sum of squares: residuals 1, -1, 1,
  // -1 give 12 / 4 = 3, while slowly drifting ones give a value near 0.
  for (size_t i = 0; i < e.size(); ++i) {
    squares += static_cast<Real>(e[i]) * e[i];
    if (i > 0) differences += (static_cast<Real>(e[i]) - e[i - 1]) * (static_cast<Real>(e[i]) - e[i - 1]);
  }
  // Tested before the division. The bounds set above stay in the result, and the verdict stays
  // empty.
  if (squares == 0) {
    test.d = Figure::None(zeroReason);
    return test;
  }
  const double d = static_cast<double>(differences / squares);
  test.d = Figure::Of(d);
  const double dl = bounds->lower;
  const double du = bounds->upper;
  // The scale is symmetric about 2. With bounds 1.2 and 1.4, d below 1.2 is positive, 1.2 to 1.4
  // inconclusive, up to 2.6 none, 2.6 to 2.8 inconclusive and above that negative; a value exactly
  // on a limit is inconclusive.
  if (d < dl) {
    test.verdict = Autocorrelation::kPositive;
  } else if (d <= du) {
    test.verdict = Autocorrelation::kInconclusive;
  } else if (d < 4 - du) {
    test.verdict = Autocorrelation::kNone;
  } else if (d <= 4 - dl) {
    test.verdict = Autocorrelation::kInconclusive;
  } else {
    test.verdict = Autocorrelation::kNegative;
  }
  return test;
}

// R^2 closer than this are taken for equal.
constexpr double kSameR2 = 1e-12;

std::optional<TrendForm> BestForm(const std::vector<FormFit>& forms) {
  const FormFit* best = nullptr;
  for (const FormFit& form : forms) {
    if (!form.r2.Defined()) continue;
    // Forms come in their order: a later form wins only by a larger R^2, or
    // by the same R^2 with fewer coefficients. R^2 that differ by less than
    // their rounding are the same: a parabola whose a2 is rounding residue
    // does not beat the line.
    const bool tie = best != nullptr && std::fabs(form.r2.value - best->r2.value) <= kSameR2;
    // With the line at 0.95, a parabola at 0.95 + 1e-13 is a tie and loses by its extra
    // coefficient, while one at 0.96 takes the lead.
    if (best == nullptr || (!tie && form.r2.value > best->r2.value) ||
        (tie && CoefficientCount(form.form) < CoefficientCount(best->form))) {
      best = &form;
    }
  }
  if (best == nullptr) return std::nullopt;
  return best->form;
}

}  // namespace

bool IsConfidenceLevel(int percent) {
  return std::find(std::begin(kConfidenceLevels), std::end(kConfidenceLevels), percent) != std::end(kConfidenceLevels);
}

std::vector<double> AnalysisValues(const std::vector<long double>& cells) {
  return std::vector<double>(cells.begin(), cells.end());
}

SeriesAnalysis AnalyzeSeries(const SeriesValues& series, int dataRows, int leadPeriod, int level) {
  SeriesAnalysis analysis;
  analysis.title = series.title;
  analysis.level = level;
  const std::vector<double>& y = series.y;
  const int n = static_cast<int>(y.size());
  analysis.n = n;
  const double alpha = (100.0 - level) / 100;

  for (const TrendForm form : kTrendForms) analysis.forms.push_back(FitForm(form, y, dataRows, leadPeriod));
  analysis.best = BestForm(analysis.forms);
  // A reference into analysis.forms: adding a form after this point could move the vector's
  // storage and leave it dangling.
  const FormFit& line = analysis.forms.front();
  analysis.r2 = line.r2;
  analysis.s = line.s;
  analysis.mape = line.mape;
  if (analysis.mape.Defined()) analysis.accurate = analysis.mape.value <= kGoodAccuracyPercent;

  // The line's own reason comes first; too few observations is the reason left when the line was
  // fitted but cannot be tested.
  const Figure none = Figure::None(line.notApplicable != Undefined::kNone ? line.notApplicable
                                                                            : Undefined::kFewObservations);
  analysis.a0 = {line.notApplicable == Undefined::kNone ? line.coefficients[0] : none, none, none, std::nullopt};
  analysis.a1 = {line.notApplicable == Undefined::kNone ? line.coefficients[1] : none, none, none, std::nullopt};
  analysis.tCritical = analysis.f = analysis.fCritical = none;
  // Rows are numbered from dataRows, not from n: with dataRows = 20 and leadPeriod = 2 they stand
  // at t = 21 and 22, taking forecast[0] and forecast[1].
  for (int step = 1; step <= leadPeriod; ++step) {
    IntervalRow row;
    row.t = dataRows + step;
    row.yp = line.notApplicable == Undefined::kNone ? line.forecast[static_cast<size_t>(step - 1)] : none;
    row.predictionLower = row.predictionUpper = row.confidenceLower = row.confidenceUpper = none;
    analysis.intervals.push_back(row);
  }
  // An empty series is set apart because all_of holds for no elements, which would report it as
  // constant.
  const Undefined zeroReason = n > 0 ? ZeroResidualReason(y) : Undefined::kFewObservations;
  analysis.turningPoints = CountTurningPoints(line.residuals, n, NormalCritical(alpha), zeroReason);
  analysis.durbinWatson = TestDurbinWatson(line.residuals, n, zeroReason);
  // Everything below needs n - 2 degrees of freedom, and n = 2 would divide by zero; the two
  // residual tests above handle short series themselves.
  if (n < 3) return analysis;

  // The positions 1 ... n: mean (n + 1)/2, squared deviations n(n^2 - 1)/12.
  const int df = n - 2;
  // For n = 5 the mean is 3 and stt is 5 * 24 / 12 = 10, which is 4 + 1 + 0 + 1 + 4. The casts
  // keep n * n out of int, where it could overflow.
  const Real meanT = (static_cast<Real>(n) + 1) / 2;
  const Real stt = static_cast<Real>(n) * (static_cast<Real>(n) * n - 1) / 12;
  const Real sse = line.sse.value;
  const Real s = std::sqrt(sse / df);
  const double tCritical = StudentCritical(alpha, df);
  analysis.tCritical = Figure::Of(tCritical);
  analysis.fCritical = Figure::Of(FisherCritical(alpha, df));

  // Multiplied by s these give the standard errors of a0 and a1; for n = 5 they are sqrt(1/5 +
  // 9/10) = 1.049 and sqrt(1/10) = 0.316.
  const Real seScale[] = {std::sqrt(1 / static_cast<Real>(n) + meanT * meanT / stt), std::sqrt(1 / stt)};
  Coefficient* coefficients[] = {&analysis.a0, &analysis.a1};
  for (size_t i = 0; i < 2; ++i) {
    Coefficient& c = *coefficients[i];
    c.se = Stored(s * seScale[i]);
    // With no residual sum the standard error is a true 0, but t would divide by it, so t gets the
    // reason and significance stays undecided.
    if (sse == 0) {
      c.t = Figure::None(zeroReason);
    } else if (c.value.Defined()) {
      c.t = Stored(c.value.value / (s * seScale[i]));
      if (c.t.Defined()) c.significant = std::fabs(c.t.value) > tCritical;
    } else {
      c.t = c.value;
    }
  }

  if (!line.r2.Defined()) {
    analysis.f = line.r2;
  } else if (sse == 0) {
    analysis.f = Figure::None(zeroReason);
  } else {
    // (SST - SSE)(n - 2)/SSE, which R^2 (n - 2)/(1 - R^2) is, without
    // taking 1 - R^2 of a rounded R^2 near 1.
    Real sst = 0;
    Real mean = 0;
    for (const double v : y) mean += v;
    mean /= n;
    for (const double v : y) sst += (v - mean) * (v - mean);
    // With SST = 10, SSE = 2 and n = 5 this is 8 * 3 / 2 = 12, the same as 0.8 * 3 / 0.2.
    analysis.f = Stored((sst - sse) * df / sse);
  }
  if (analysis.f.Defined()) analysis.equationSignificant = analysis.f.value > analysis.fCritical.value;

  for (IntervalRow& row : analysis.intervals) {
    if (!row.yp.Defined()) {
      row.predictionLower = row.predictionUpper = row.confidenceLower = row.confidenceUpper = row.yp;
      continue;
    }
    const Real distance = static_cast<Real>(row.t) - meanT;
    // Grows with the distance from the middle of the series, so later forecasts get wider
    // intervals: for n = 5, t = 6 gives 1/5 + 9/10 = 1.1.
    const Real trend = 1 / static_cast<Real>(n) + distance * distance / stt;
    // The added 1 stands for the scatter of a single observation about the line, so the prediction
    // interval encloses the confidence interval; when s is 0 both shrink to the forecast.
    const Real prediction = tCritical * s * std::sqrt(1 + trend);
    const Real confidence = tCritical * s * std::sqrt(trend);
    row.predictionLower = Stored(row.yp.value - prediction);
    row.predictionUpper = Stored(row.yp.value + prediction);
    row.confidenceLower = Stored(row.yp.value - confidence);
    row.confidenceUpper = Stored(row.yp.value + confidence);
  }
  return analysis;
}

std::vector<SeriesAnalysis> AnalyzeCalculation(const CalculationValues& values, int level) {
  std::vector<SeriesAnalysis> analyses;
  analyses.reserve(values.series.size());
  for (const SeriesValues& series : values.series) {
    analyses.push_back(AnalyzeSeries(series, values.dataRows, values.leadPeriod, level));
    LabelForecasts(analyses.back(), values.labels);
  }
  return analyses;
}

void LabelForecasts(SeriesAnalysis& analysis, const std::vector<std::string>& labels) {
  // Touches nothing but the labels, looked up by each row's position t, so it can be run again
  // with other labels without a new analysis.
  for (IntervalRow& row : analysis.intervals) row.label = LabelOf(labels, row.t);
}

}  // namespace vega
