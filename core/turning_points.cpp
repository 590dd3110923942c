#include "core/turning_points.h"

#include "core/checked_math.h"
#include "core/cp1251.h"

namespace vega {
namespace {

// Held in extended precision and multiplied, not divided.
constexpr long double kThird = 1.0L / 3;
constexpr long double kNinetieth = 1.0L / 90;

const std::string& Word(bool isRandom) {
  // The first letter of the first word is a Latin "c".
  static const std::string random = Utf8ToCp1251("cлучайными");
  static const std::string notRandom = Utf8ToCp1251("неслучайными");
  return isRandom ? random : notRandom;
}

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
  result.word = Word(result.isRandom);
  return result;
}

}  // namespace vega
