#include "core/report.h"

#include "core/cp1251.h"
#include "core/number_text.h"

namespace vega::report {
namespace {

std::string F16(float value, size_t width) { return Cut(FormatFixed16(value), width); }
std::string F0(long double value, size_t width) { return Cut(FormatFixed0(value), width); }

constexpr size_t kRuleWidth = 204;

}  // namespace

std::string Cut(const std::string& text, size_t width) { return text.size() <= width ? text : text.substr(0, width); }

std::string TitleEntry() {
  static const std::string entry = Utf8ToCp1251("   Метод экстраполяции трендов");
  return entry;
}

std::string HeadingEntry(const std::string& title) {
  static const std::string prefix = Utf8ToCp1251("\n   Прогнозные значения по ");
  return prefix + title;
}

std::string MeansEntry(const char* label, float value) {
  return std::string("   ") + label + "= " + FormatGeneral(value);
}

std::string FormulaEntry(const TrendFit& fit) {
  // The "+" is always written, so a negative slope shows "+-".
  return "   Yp(t)= " + FormatGeneral(fit.a0) + "+" + FormatGeneral(fit.a1) + "*t \n";
}

std::string ResidualHeaderEntry() {
  return "   t\tY(t)\t          (t-tcp)^2\t(t-tcp)(Yt-Ycp)\tYp(t)\t\tE(t)\t\tE(t)^2\t\t(Yt-Ycp)\n";
}

std::string ResidualRowEntry(const ResidualRow& row) {
  std::string entry;
  entry.reserve(120);
  entry += "   ";
  entry += F0(row.position, 9);
  entry += '\t';
  entry += F16(row.y, 11);
  entry += "    ";
  entry += F0(row.tt, 8);
  entry += "\t\t";
  entry += F16(row.ty, 13);
  entry += "    ";
  entry += F16(row.yp, 13);
  entry += "    ";
  entry += F16(row.e, 13);
  entry += "      ";
  entry += F16(row.e2, 15);
  entry += "      ";
  entry += F16(row.dy, 15);
  return entry;
}

std::string TurningPointEntry(const TurningPointResult& result) {
  static const std::string prefix = Utf8ToCp1251("\n   Сумма поворотных точек P=");
  static const std::string middle = Utf8ToCp1251(", следовательно уровни ряда остатков следует считать ");
  return prefix + FormatInteger(result.p) + middle + result.word;
}

std::string ForecastHeaderEntry() {
  static const std::string entry = Utf8ToCp1251("\n\tt\tk\tYp(t)\t\tНижняя граница\tВерхняя граница\n");
  return entry;
}

std::string ForecastRowEntry(const ForecastRow& row) {
  std::string entry;
  entry.reserve(80);
  entry += '\t';
  entry += F0(row.t, 8);
  entry += '\t';
  entry += F0(row.k, 8);
  entry += '\t';
  entry += F16(row.yp, 13);
  entry += "       ";
  entry += F16(row.lower, 13);
  entry += "       ";
  entry += F16(row.upper, 13);
  return entry;
}

std::string ClosingEntry(float studentCoefficient) {
  static const std::string prefix = Utf8ToCp1251("\n   Коэффициент t-Стьюдента: ");
  return prefix + Cut(FormatGeneral(studentCoefficient), 5) + "\n" + std::string(kRuleWidth, '-');
}

}  // namespace vega::report
