#ifndef CLI_JSON_H
#define CLI_JSON_H

#include <string>
#include <string_view>
#include <vector>

#include "core/calculate.h"

namespace cli {

// A JSON string: escapes only '"', '\\' and U+0000 to U+001F.
std::string JsonString(std::string_view utf8);
// The shortest text that reads back as the same single or double.
std::string JsonNumber(float value);
std::string JsonNumber(double value);
// One series' object, keys in their fixed order.
std::string JsonSeries(const vega::SeriesResult& series);
// The whole document with a line feed: the parameters, the completed series
// and the error message (UTF-8, its line breaks as blanks) or null.
std::string JsonDocument(int rows, int lead, const std::vector<vega::SeriesResult>& series, const char* error);

}  // namespace cli

#endif
