#ifndef CLI_JSON_H
#define CLI_JSON_H

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/calculate.h"
#include "core/errors.h"
#include "core/trend_analysis.h"

namespace cli {

// A JSON string: escapes only '"', '\\' and U+0000 to U+001F.
std::string JsonString(std::string_view utf8);
// The shortest text that reads back as the same single or double.
std::string JsonNumber(float value);
std::string JsonNumber(double value);
// The labels of the positions 1 ... N + L (Windows-1251) as a JSON array,
// made once for every series of a document.
std::string JsonLabels(const std::vector<std::string>& labels);
// One series' object, keys in their fixed order, the labels' array after the
// forecast; with `analysis`, its member "analysis" last.
std::string JsonSeries(const vega::SeriesResult& series, const std::string& labels,
                       const vega::SeriesAnalysis* analysis = nullptr);
// The document comes in parts, so that it is written as the series complete:
// the opening with the parameters (after the member "file" with the file's
// argument, each malformed UTF-8 byte of it as U+FFFD, when `file` is not
// null), the completed series with the separator
// between them, and the closing with the error message (UTF-8, its line
// breaks as blanks) or null, the cell that caused the error
// ({"column", "row", "text"}, the whole text) or null, and a line feed.
std::string JsonOpening(int rows, int lead, const std::string* file);
inline constexpr char kJsonSeriesSeparator[] = ", ";
std::string JsonClosing(const char* error, const std::optional<vega::FailedCell>& cell);

}  // namespace cli

#endif
