#ifndef CORE_REPORT_H
#define CORE_REPORT_H

#include <string>

#include "core/forecast.h"
#include "core/trend_fit.h"
#include "core/turning_points.h"

// The report's entries, composed exactly as the report window shows them, in
// Windows-1251. Numbers are written with the decimal separator given.
namespace vega::report {

// A number's text made to fit a column of `width` characters, as every column
// of the two tables and the Student coefficient are; nothing is padded. The
// text stays whole when it fits, and is cut to the width when that loses only
// decimals. A cut that would drop integer digits or the exponent would print a
// number wrong by powers of ten: the value is then written in scientific
// notation with as many digits as fit, or cut after all when not even one does.
std::string FitColumn(const std::string& text, long double value, size_t width, char decimal);

// The verdict of the turning-point test as the report words it.
const std::string& RandomnessWord(bool isRandom);

std::string TitleEntry();
// The heading of a series, appended to a caller's buffer: a title may be as
// long as a cell, and the entry is then not made twice.
void AppendHeadingEntry(std::string& entry, const std::string& title);
std::string MeansEntry(const char* label, float value, char decimal);  // "   Tcp= 3" and the like
std::string FormulaEntry(const TrendFit& fit, char decimal);
std::string ResidualHeaderEntry();
// The per-row entries appended to a caller's buffer: the calculation makes
// tens of thousands of them and keeps no string of its own for each.
void AppendResidualRowEntry(std::string& entry, const ResidualRow& row, char decimal);
std::string TurningPointEntry(const TurningPointResult& result);
std::string ForecastHeaderEntry();
void AppendForecastRowEntry(std::string& entry, const ForecastRow& row, char decimal);
// The closing entry ends with a rule of this many hyphens.
inline constexpr size_t kRuleWidth = 204;
std::string ClosingEntry(float studentCoefficient, char decimal);

// The message the window shows when the calculation fails, UTF-8.
inline constexpr const char* kInputErrorMessage = "Ошибка ввода.\nЗаполните таблицу полностью!";

}  // namespace vega::report

#endif
