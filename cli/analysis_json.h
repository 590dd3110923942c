#ifndef CLI_ANALYSIS_JSON_H
#define CLI_ANALYSIS_JSON_H

#include <string>

#include "core/trend_analysis.h"

namespace cli {

// The "analysis" member's object of a series: figures as shortest
// round-trip doubles, verdicts as booleans or names, null for a figure
// without value; keys in their fixed order.
std::string JsonAnalysis(const vega::SeriesAnalysis& analysis);

}  // namespace cli

#endif
