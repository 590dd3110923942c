#include "core/turning_points.h"

#include "core/checked_math.h"

namespace vega {
namespace {

// Held in extended precision and multiplied, not divided.
constexpr long double kThird = 1.0L / 3;
constexpr long double kNinetieth = 1.0L / 90;

}  // namespace

long double TurningPointThreshold(int n) {
  // 2(n - 2)/3 - 2 sqrt((16n - 29)/90): the expected count of a random
  // sequence less two of its standard deviations.
  const long double nf = static_cast<float>(n);
  const long double expected = fp::Mul(fp::Mul(fp::Sub(nf, 2), 2), kThird);
  const double radicand = fp::ToDouble(fp::Mul(fp::Sub(fp::Mul(16, nf), 29), kNinetieth));
  return fp::Sub(expected, fp::Mul(fp::Sqrt(radicand), 2));
}

TurningPointResult TestTurningPoints(const TrendFit& fit) {
  TurningPointResult result;
  const int n = fit.n;
  // The residual store ends with a trailing zero, which the last direction
  // compares with.
  result.directions.resize(static_cast<size_t>(n));
  for (size_t i = 0; i < result.directions.size(); ++i) {
    result.directions[i] = fit.residuals[i] > fit.residuals[i + 1] ? 1 : 0;
  }
  for (size_t i = 0; i < result.directions.size(); ++i) {
    const int next = i + 1 < result.directions.size() ? result.directions[i + 1] : 0;
    if (result.directions[i] != next) ++result.changes;
  }
  result.p = result.changes - 2;
  result.threshold = TurningPointThreshold(n);
  result.isRandom = result.p > result.threshold;
  return result;
}

}  // namespace vega
