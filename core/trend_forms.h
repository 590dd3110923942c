#ifndef CORE_TREND_FORMS_H
#define CORE_TREND_FORMS_H

#include <vector>

namespace vega {

// Why a figure of the analysis has no value; kNone when it has one.
enum class Undefined {
  kNone,
  kFewObservations,     // fewer than 3 observations
  kConstantSeries,      // every value the same
  kZeroValues,          // a value is 0: no relative error
  kZeroResiduals,       // the line passes through every point
  kFewForParabola,      // fewer than 4 observations
  kNotPositive,         // a value is 0 or below: no logarithm
  kFewForDurbinWatson,  // fewer than 6 observations
  kOverflow,            // beyond the range of a double
};

// A figure of the analysis: a value, or the reason it has none.
struct Figure {
  double value = 0;
  Undefined why = Undefined::kNone;

  static Figure Of(double value) { return Figure{value, Undefined::kNone}; }
  static Figure None(Undefined why) { return Figure{0, why}; }
  bool Defined() const { return why == Undefined::kNone; }
};

// The trend forms, in the order the analysis lists and ranks them.
enum class TrendForm { kLinear, kParabola, kExponential, kHyperbola, kLogarithmic, kPower };
inline constexpr TrendForm kTrendForms[] = {TrendForm::kLinear,     TrendForm::kParabola,
                                            TrendForm::kExponential, TrendForm::kHyperbola,
                                            TrendForm::kLogarithmic, TrendForm::kPower};

// a0 + a1 t + a2 t^2 has three, every other form two.
int CoefficientCount(TrendForm form);

// One form fitted by least squares to the values at t = 1 ... n: the linear
// form, the parabola, the hyperbola (in 1/t) and the logarithmic form (in
// ln t) on the values, the exponential a b^t and the power form a t^b on
// their logarithms. The figures are taken on the values themselves, so that
// the forms compare: R^2 = 1 - SSE / sum (Y - mean)^2, S' with n less the
// number of coefficients.
struct FormFit {
  TrendForm form = TrendForm::kLinear;
  // Why the form cannot be fitted: then it has no coefficients, residuals or
  // forecasts, and every figure gives the same reason.
  Undefined notApplicable = Undefined::kNone;
  std::vector<Figure> coefficients;  // a0, a1 (, a2), or a, b
  // Y - the fitted value, in row order; all zero when the fit is perfect.
  std::vector<double> residuals;
  Figure sse;  // the sum of the squared residuals
  Figure r2;
  Figure s;     // S'
  Figure mape;  // the mean approximation error, in per cent
  std::vector<Figure> forecast;  // at N + 1 ... N + L
};

// Fits `form` to the n = y.size() values; the forecast continues after
// `dataRows` positions for `leadPeriod` steps. A residual sum within the
// rounding of the values (n (2 eps max|Y|)^2, eps of a double) counts as
// zero: the line passes through the points, and the figures that would
// divide by that sum have no value rather than one made of rounding.
FormFit FitForm(TrendForm form, const std::vector<double>& y, int dataRows, int leadPeriod);

}  // namespace vega

#endif
