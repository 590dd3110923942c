#ifndef CORE_DURBIN_WATSON_TABLE_H
#define CORE_DURBIN_WATSON_TABLE_H

#include <optional>

namespace vega {

// The 5 % critical bounds of the Durbin–Watson statistic for a line with an
// intercept and one regressor.
struct DurbinWatsonBounds {
  double lower = 0;  // dL
  double upper = 0;  // dU
};

// The observations the table starts at: fewer leave the test undefined.
inline constexpr int kDurbinWatsonMinObservations = 6;

// The bounds for n observations: the published table's row for n, a linear
// interpolation in n between the two rows around it, or for n above the last
// row the normal approximation dL = dU = 2 - 1.645 * 2 / sqrt(n). None for
// n below kDurbinWatsonMinObservations.
std::optional<DurbinWatsonBounds> DurbinWatsonBoundsAt(int n);

}  // namespace vega

#endif
