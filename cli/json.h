#ifndef CLI_JSON_H
#define CLI_JSON_H

#include <string>
#include <string_view>

#include "core/calculate.h"

namespace cli {

// A JSON string: escapes only '"', '\\' and U+0000 to U+001F.
std::string JsonString(std::string_view utf8);
// The shortest text that reads back as the same single or double.
std::string JsonNumber(float value);
std::string JsonNumber(double value);
// One series' object, keys in their fixed order.
std::string JsonSeries(const vega::SeriesResult& series);

}  // namespace cli

#endif
