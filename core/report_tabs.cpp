#include "core/report_tabs.h"

namespace vega::report {

// The residual row "   " pos "\t" Y "    " TT "\t\t" TY ... puts its first
// tab between characters 4 and 12 and its second between 19 and 36; the
// forecast row "\t" t "\t" k "\t" Yp ... its tabs at 0, between 4 and 11 and
// between 14 and 21. No stop falls within those ranges, so each tab lands on
// one stop: the residual columns at 13 and 57 (the stop at 37 taken by the
// first of the two tabs), the forecast columns at 3, 13 and 37. The stops
// from 60 on only place the headers' later titles over their columns: Yp(t)
// at 74, E(t) at 91, E(t)^2 at 110, (Yt-Ycp) at 131; "Верхняя граница" at
// 77; "Нижняя граница", after two tabs from "Yp(t)", lands at 60, three
// characters right of its column, as no stop may stand between 38 and 56.
const std::vector<int>& ReportTabStops() {
  static const std::vector<int> stops = {3, 13, 37, 57, 60, 74, 77, 85, 91, 100, 110, 123, 131};
  return stops;
}

}  // namespace vega::report
