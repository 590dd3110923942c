#include "core/durbin_watson_table.h"

#include <cmath>
#include <iterator>

namespace vega {
namespace {

struct Row {
  int n;
  double lower;
  double upper;
};

// N. E. Savin and K. J. White, "The Durbin-Watson test for serial correlation
// with extreme sample sizes or many regressors", Econometrica 45 (1977),
// 1989-1996: the 5 % table, one regressor besides the intercept (k' = 1).
// tests/core/fixtures/make_durbin_watson.py recomputes every row from the
// definition (Imhof's integral over the bounding eigenvalues).
constexpr Row kRows[] = {
    {6, 0.610, 1.400},   {7, 0.700, 1.356},   {8, 0.763, 1.332},   {9, 0.824, 1.320},   {10, 0.879, 1.320},
    {11, 0.927, 1.324},  {12, 0.971, 1.331},  {13, 1.010, 1.340},  {14, 1.045, 1.350},  {15, 1.077, 1.361},
    {16, 1.106, 1.371},  {17, 1.133, 1.381},  {18, 1.158, 1.391},  {19, 1.180, 1.401},  {20, 1.201, 1.411},
    {21, 1.221, 1.420},  {22, 1.239, 1.429},  {23, 1.257, 1.437},  {24, 1.273, 1.446},  {25, 1.288, 1.454},
    {26, 1.302, 1.461},  {27, 1.316, 1.469},  {28, 1.328, 1.476},  {29, 1.341, 1.483},  {30, 1.352, 1.489},
    {31, 1.363, 1.496},  {32, 1.373, 1.502},  {33, 1.383, 1.508},  {34, 1.393, 1.514},  {35, 1.402, 1.519},
    {36, 1.411, 1.525},  {37, 1.419, 1.530},  {38, 1.427, 1.535},  {39, 1.435, 1.540},  {40, 1.442, 1.544},
    {45, 1.475, 1.566},  {50, 1.503, 1.585},  {55, 1.528, 1.601},  {60, 1.549, 1.616},  {65, 1.567, 1.629},
    {70, 1.583, 1.641},  {75, 1.598, 1.652},  {80, 1.611, 1.662},  {85, 1.624, 1.671},  {90, 1.635, 1.679},
    {95, 1.645, 1.687},  {100, 1.654, 1.694}, {150, 1.720, 1.746}, {200, 1.758, 1.778},
};

// The one-sided 5 % point of the standard normal distribution.
constexpr double kNormal95 = 1.645;

}  // namespace

std::optional<DurbinWatsonBounds> DurbinWatsonBoundsAt(int n) {
  if (n < kDurbinWatsonMinObservations) return std::nullopt;
  const Row& last = kRows[std::size(kRows) - 1];
  if (n > last.n) {
    const double bound = 2 - kNormal95 * 2 / std::sqrt(static_cast<double>(n));
    return DurbinWatsonBounds{bound, bound};
  }
  for (size_t i = 0; i < std::size(kRows); ++i) {
    const Row& row = kRows[i];
    if (row.n == n) return DurbinWatsonBounds{row.lower, row.upper};
    if (row.n > n) {
      const Row& before = kRows[i - 1];
      const double share = static_cast<double>(n - before.n) / (row.n - before.n);
      return DurbinWatsonBounds{before.lower + share * (row.lower - before.lower),
                                before.upper + share * (row.upper - before.upper)};
    }
  }
  return DurbinWatsonBounds{last.lower, last.upper};
}

}  // namespace vega
