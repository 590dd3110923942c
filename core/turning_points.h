#ifndef CORE_TURNING_POINTS_H
#define CORE_TURNING_POINTS_H

#include <vector>

#include "core/trend_fit.h"

namespace vega {

struct TurningPointResult {
  std::vector<int> directions;  // D_0 ... D_(n-1), each 0 or 1
  int changes = 0;
  int p = 0;  // changes - 2; what the report prints and the test uses
  long double threshold = 0;
  bool isRandom = false;
};

// Judges the residuals of a fit random or not by their changes of direction.
TurningPointResult TestTurningPoints(const TrendFit& fit);

// The threshold P must exceed for n residuals.
long double TurningPointThreshold(int n);

}  // namespace vega

#endif
