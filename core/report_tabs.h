#ifndef CORE_REPORT_TABS_H
#define CORE_REPORT_TABS_H

#include <vector>

namespace vega::report {

// The tab stops of the report, in characters of a monospaced font from the
// start of a line, for every line alike: whatever the lengths of the cut
// texts before a tab (a position of 1 ... 9 characters, a Y of 1 ... 11 and a
// (t-tcp)^2 of 1 ... 8, a forecast's t and k of 1 ... 8), the columns after
// the tabs of the residual rows (Y(t), (t-tcp)(Yt-Ycp)) and of the forecast
// rows (t, k, Yp(t)) start at the same character on every row, and the
// headers' titles over them. A tab moves to the first stop beyond the text
// before it; past the last stop, tabs are every kTabStopAfterLast characters.
const std::vector<int>& ReportTabStops();
inline constexpr int kTabStopAfterLast = 8;

}  // namespace vega::report

#endif
