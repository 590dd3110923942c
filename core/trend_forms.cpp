/*
 * Fits one of six trend curves to a series by least squares and derives error figures and
 * forecasts from it. FitForm first turns away series the form cannot take, then passes the values,
 * widened to long double, to FitParabola or FitTwoCoefficients. Either returns a Fitted, whose
 * residuals feed the error figures and whose `at` function gives the forecasts. Coefficients,
 * figures and forecasts leave through Stored, so one that does not fit a double carries a reason
 * instead.
 */
#include "core/trend_forms.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

namespace vega {
namespace {

using Real = long double;

// The sums are carried in extended precision and the figures stored as
// doubles; a figure beyond a double's range has no value.
Figure Stored(Real value) {
  const auto stored = static_cast<double>(value);
  // NaN fails this test as infinity does, so it too is reported as kOverflow.
  return std::isfinite(stored) ? Figure::Of(stored) : Figure::None(Undefined::kOverflow);
}

// The mean, taken from the first value: a constant series gives that value
// exactly.
Real MeanOf(const std::vector<Real>& values) {
  Real sum = 0;
  for (const Real v : values) sum += v - values[0];
  return values[0] + sum / static_cast<Real>(values.size());
}

// z = A + B x by least squares, on centred sums.
struct Line {
  Real meanX = 0;
  Real meanZ = 0;
  Real slope = 0;
  Real Intercept() const { return meanZ - slope * meanX; }
};

// x must hold two different values, or sxx is 0 and the slope is not finite. The regressors of t =
// 1, 2, ... differ, so two observations are enough.
Line FitLine(const std::vector<Real>& x, const std::vector<Real>& z) {
  Line line;
  line.meanX = MeanOf(x);
  line.meanZ = MeanOf(z);
  Real sxx = 0;
  Real sxz = 0;
  for (size_t i = 0; i < x.size(); ++i) {
    const Real dx = x[i] - line.meanX;
    sxx += dx * dx;
    sxz += dx * (z[i] - line.meanZ);
  }
  line.slope = sxz / sxx;
  return line;
}

Real Time(size_t i) { return static_cast<Real>(i + 1); }

// What each form needs of the values and of t.
bool NeedsPositiveValues(TrendForm form) { return form == TrendForm::kExponential || form == TrendForm::kPower; }

// The exponential form falls to the default because ln(a b^t) = ln a + t ln b is linear in t,
// while ln(a t^b) = ln a + b ln t needs ln t.
Real Regressor(TrendForm form, Real t) {
  switch (form) {
    case TrendForm::kHyperbola: return 1 / t;
    case TrendForm::kLogarithmic:
    case TrendForm::kPower: return std::log(t);
    default: return t;
  }
}

// A fitted form: the fitted value at any t, and the residuals at 1 ... n,
// made the way that keeps most of their digits.
struct Fitted {
  std::vector<Real> coefficients;
  std::function<Real(Real)> at;
  std::vector<Real> residuals;
};

Fitted FitParabola(const std::vector<Real>& y) {
  // On u = t - mean t and u^2 - mean u^2, which are orthogonal to 1 and to
  // each other at the positions 1 ... n: each coefficient is one quotient.
  const size_t n = y.size();
  const Real meanT = (static_cast<Real>(n) + 1) / 2;
  const Real meanY = MeanOf(y);
  Real suu = 0;
  for (size_t i = 0; i < n; ++i) suu += (Time(i) - meanT) * (Time(i) - meanT);
  // For n = 4, u is -1.5, -0.5, 0.5, 1.5, so suu = 5 and m2 = 1.25; p is then 1, -1, -1, 1 and spp
  // = 4.
  const Real m2 = suu / static_cast<Real>(n);
  Real syu = 0;
  Real syp = 0;
  Real spp = 0;
  for (size_t i = 0; i < n; ++i) {
    const Real u = Time(i) - meanT;
    const Real p = u * u - m2;
    syu += (y[i] - meanY) * u;
    syp += (y[i] - meanY) * p;
    spp += p * p;
  }
  const Real b1 = syu / suu;
  const Real b2 = syp / spp;
  Fitted fitted;
  fitted.coefficients = {meanY - b1 * meanT + b2 * (meanT * meanT - m2), b1 - 2 * b2 * meanT, b2};
  fitted.at = [=](Real t) { return meanY + b1 * (t - meanT) + b2 * ((t - meanT) * (t - meanT) - m2); };
  for (size_t i = 0; i < n; ++i) {
    const Real u = Time(i) - meanT;
    fitted.residuals.push_back((y[i] - meanY) - b1 * u - b2 * (u * u - m2));
  }
  return fitted;
}

Fitted FitTwoCoefficients(TrendForm form, const std::vector<Real>& y) {
  const size_t n = y.size();
  std::vector<Real> x(n);
  std::vector<Real> z(n);
  const bool logarithms = NeedsPositiveValues(form);
  for (size_t i = 0; i < n; ++i) {
    x[i] = Regressor(form, Time(i));
    z[i] = logarithms ? std::log(y[i]) : y[i];
  }
  const Line line = FitLine(x, z);
  const Real a = line.Intercept();
  const Real b = line.slope;
  Fitted fitted;
  if (logarithms) {
    // a b^t = exp(A + B t) and a t^b = exp(A + b ln t).
    fitted.coefficients = {std::exp(a), form == TrendForm::kExponential ? std::exp(b) : b};
    // Taking exp of the whole centred sum, rather than a times b^t, can keep a fitted value in
    // range when a alone is not. The captures are copies, as the function outlives these locals.
    fitted.at = [=](Real t) { return std::exp(line.meanZ + b * (Regressor(form, t) - line.meanX)); };
    for (size_t i = 0; i < n; ++i) fitted.residuals.push_back(y[i] - fitted.at(Time(i)));
  } else {
    fitted.coefficients = {a, b};
    fitted.at = [=](Real t) { return line.meanZ + b * (Regressor(form, t) - line.meanX); };
    for (size_t i = 0; i < n; ++i) fitted.residuals.push_back((y[i] - line.meanZ) - b * (x[i] - line.meanX));
  }
  return fitted;
}

}  // namespace

int CoefficientCount(TrendForm form) { return form == TrendForm::kParabola ? 3 : 2; }

FormFit FitForm(TrendForm form, const std::vector<double>& values, int dataRows, int leadPeriod) {
  FormFit fit;
  fit.form = form;
  const size_t n = values.size();
  const int k = CoefficientCount(form);
  // Tested first, so that a parabola on a single value still reports its own reason.
  if (form == TrendForm::kParabola && n < 4) {
    fit.notApplicable = Undefined::kFewForParabola;
  } else if (n < 2) {
    fit.notApplicable = Undefined::kFewObservations;
  } else if (NeedsPositiveValues(form) &&
             std::any_of(values.begin(), values.end(), [](double v) { return !(v > 0); })) {
    fit.notApplicable = Undefined::kNotPositive;
  }
  if (fit.notApplicable != Undefined::kNone) {
    fit.sse = fit.r2 = fit.s = fit.mape = Figure::None(fit.notApplicable);
    return fit;
  }

  const std::vector<Real> y(values.begin(), values.end());
  Fitted fitted = form == TrendForm::kParabola ? FitParabola(y) : FitTwoCoefficients(form, y);
  for (const Real c : fitted.coefficients) fit.coefficients.push_back(Stored(c));

  Real sse = 0;
  for (const Real e : fitted.residuals) sse += e * e;
  Real largest = 0;
  for (const Real v : y) largest = std::max(largest, std::fabs(v));
  const Real noise = 2 * std::numeric_limits<double>::epsilon() * largest;
  // With a largest value of 100, noise is about 4.4e-14, and ten values allow an sse up to about
  // 2e-26. Where long double is no wider than double, isfinite stops an infinite sum from passing
  // against an infinite limit.
  const bool perfect = std::isfinite(sse) && sse <= static_cast<Real>(n) * noise * noise;
  if (perfect) {
    sse = 0;
    // Zeroed along with the sum, because the mape below is computed from these residuals.
    std::fill(fitted.residuals.begin(), fitted.residuals.end(), 0);
  }
  fit.residuals.assign(fitted.residuals.begin(), fitted.residuals.end());
  fit.sse = Stored(sse);

  const bool constant = std::all_of(values.begin(), values.end(), [&](double v) { return v == values[0]; });
  if (!fit.sse.Defined()) {
    fit.r2 = fit.sse;
  } else if (constant) {
    fit.r2 = Figure::None(Undefined::kConstantSeries);
  } else {
    const Real mean = MeanOf(y);
    Real sst = 0;
    for (const Real v : y) sst += (v - mean) * (v - mean);
    // For the forms fitted on logarithms this can fall below 0: their line minimises the errors of
    // ln y, while sse measures those of y.
    fit.r2 = Stored(1 - sse / sst);
  }

  // n = 2 with two coefficients would divide by 0; ten values under a parabola divide by 7.
  if (static_cast<int>(n) <= k) {
    fit.s = Figure::None(Undefined::kFewObservations);
  } else {
    fit.s = fit.sse.Defined() ? Stored(std::sqrt(sse / static_cast<Real>(static_cast<int>(n) - k))) : fit.sse;
  }

  if (std::any_of(values.begin(), values.end(), [](double v) { return v == 0; })) {
    fit.mape = Figure::None(Undefined::kZeroValues);
  } else {
    Real sum = 0;
    for (size_t i = 0; i < n; ++i) sum += std::fabs(fitted.residuals[i] / y[i]);
    fit.mape = Stored(100 * sum / static_cast<Real>(n));
  }

  for (int step = 1; step <= leadPeriod; ++step) {
    // Counted from dataRows, not from n: with dataRows 12 and leadPeriod 3 the positions are 13,
    // 14 and 15.
    fit.forecast.push_back(Stored(fitted.at(static_cast<Real>(dataRows + step))));
  }
  return fit;
}

}  // namespace vega
