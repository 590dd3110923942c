#include "core/report.h"

#include <algorithm>

#include "core/cp1251.h"
#include "core/number_text.h"

namespace vega::report {
namespace {

// The length of the column text of `text` (`length` characters), rewritten
// in place in scientific notation when cutting would change the magnitude.
size_t FitInPlace(char* text, size_t length, long double value, size_t width, char decimal) {
  if (length <= width) return length;
  char* end = text + length;
  if (std::find(text, end, 'E') == end) {
    const auto whole = static_cast<size_t>(std::find(text, end, decimal) - text);  // sign included
    if (whole <= width) return width;
  }
  const size_t scientific = FormatScientificInWidth(value, width, decimal, text);
  return scientific > 0 ? scientific : width;
}

// A number fitted to its column, appended without building strings on the way.
void AppendFitted(std::string& entry, size_t (*format)(long double, char, char*), long double value, size_t width,
                  char decimal) {
  char text[kNumberTextCapacity];
  entry.append(text, FitInPlace(text, format(value, decimal, text), value, width, decimal));
}

void F16(std::string& entry, float value, size_t width, char decimal) {
  AppendFitted(entry, FormatFixed16, value, width, decimal);
}
void F0(std::string& entry, long double value, size_t width, char decimal) {
  AppendFitted(entry, FormatFixed0, value, width, decimal);
}

constexpr size_t kRuleWidth = 204;

}  // namespace

const std::string& RandomnessWord(bool isRandom) {
  // The first letter of the first word is a Latin "c".
  static const std::string random = Utf8ToCp1251("cлучайными");
  static const std::string notRandom = Utf8ToCp1251("неслучайными");
  return isRandom ? random : notRandom;
}

std::string FitColumn(const std::string& text, long double value, size_t width, char decimal) {
  std::string fitted = text;
  fitted.resize(std::max(text.size(), kNumberTextCapacity));  // room for the scientific form
  fitted.resize(FitInPlace(fitted.data(), text.size(), value, width, decimal));
  return fitted;
}

std::string TitleEntry() {
  static const std::string entry = Utf8ToCp1251("   Метод экстраполяции трендов");
  return entry;
}

std::string HeadingEntry(const std::string& title) {
  static const std::string prefix = Utf8ToCp1251("\n   Прогнозные значения по ");
  return prefix + title;
}

std::string MeansEntry(const char* label, float value, char decimal) {
  return std::string("   ") + label + "= " + FormatGeneral(value, decimal);
}

std::string FormulaEntry(const TrendFit& fit, char decimal) {
  // The "+" is always written, so a negative slope shows "+-".
  return "   Yp(t)= " + FormatGeneral(fit.a0, decimal) + "+" + FormatGeneral(fit.a1, decimal) + "*t \n";
}

std::string ResidualHeaderEntry() {
  return "   t\tY(t)\t          (t-tcp)^2\t(t-tcp)(Yt-Ycp)\tYp(t)\t\tE(t)\t\tE(t)^2\t\t(Yt-Ycp)\n";
}

std::string ResidualRowEntry(const ResidualRow& row, char decimal) {
  std::string entry;
  entry.reserve(120);
  entry += "   ";
  F0(entry, row.position, 9, decimal);
  entry += '\t';
  F16(entry, row.y, 11, decimal);
  entry += "    ";
  F0(entry, row.tt, 8, decimal);
  entry += "\t\t";
  F16(entry, row.ty, 13, decimal);
  entry += "    ";
  F16(entry, row.yp, 13, decimal);
  entry += "    ";
  F16(entry, row.e, 13, decimal);
  entry += "      ";
  F16(entry, row.e2, 15, decimal);
  entry += "      ";
  F16(entry, row.dy, 15, decimal);
  return entry;
}

std::string TurningPointEntry(const TurningPointResult& result) {
  static const std::string prefix = Utf8ToCp1251("\n   Сумма поворотных точек P=");
  static const std::string middle = Utf8ToCp1251(", следовательно уровни ряда остатков следует считать ");
  return prefix + FormatInteger(result.p) + middle + RandomnessWord(result.isRandom);
}

std::string ForecastHeaderEntry() {
  static const std::string entry = Utf8ToCp1251("\n\tt\tk\tYp(t)\t\tНижняя граница\tВерхняя граница\n");
  return entry;
}

std::string ForecastRowEntry(const ForecastRow& row, char decimal) {
  std::string entry;
  entry.reserve(80);
  entry += '\t';
  F0(entry, row.t, 8, decimal);
  entry += '\t';
  F0(entry, row.k, 8, decimal);
  entry += '\t';
  F16(entry, row.yp, 13, decimal);
  entry += "       ";
  F16(entry, row.lower, 13, decimal);
  entry += "       ";
  F16(entry, row.upper, 13, decimal);
  return entry;
}

std::string ClosingEntry(float studentCoefficient, char decimal) {
  static const std::string prefix = Utf8ToCp1251("\n   Коэффициент t-Стьюдента: ");
  return prefix + FitColumn(FormatGeneral(studentCoefficient, decimal), studentCoefficient, 5, decimal) + "\n" +
         std::string(kRuleWidth, '-');
}

}  // namespace vega::report
