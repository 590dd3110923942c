#include "core/report.h"

#include <algorithm>
#include <cstring>

#include "core/cp1251.h"
#include "core/number_text.h"

namespace vega::report {
namespace {

// The length of the column text of `text` (`length` characters), rewritten
// in place in scientific notation when cutting would change the magnitude.
size_t FitInPlace(char* text, size_t length, long double value, size_t width, char decimal) {
  if (length <= width) return length;
  // memchr, as nearly every number of the report is longer than its column.
  if (std::memchr(text, 'E', length) == nullptr) {
    const void* point = std::memchr(text, decimal, length);
    const size_t whole = point != nullptr ? static_cast<size_t>(static_cast<const char*>(point) - text) : length;
    if (whole <= width) return width;  // the sign included
  }
  const size_t scientific = FormatScientificInWidth(value, width, decimal, text);
  return scientific > 0 ? scientific : width;
}

// A row of numbers in their columns, made in a fixed buffer and appended to
// the report in one piece: the report has tens of thousands of rows, and a
// dozen appends to a string for each would cost more than their numbers.
class RowText {
 public:
  template <size_t N>
  void Put(const char (&text)[N]) {
    std::memcpy(text_ + size_, text, N - 1);
    size_ += N - 1;
  }
  void Put(char c) { text_[size_++] = c; }
  // A number fitted to its column, written in place. Singles and integers
  // are exact doubles, and a fixed text longer than its column is nearly
  // always cut after its integer part: that case is written directly.
  void F16(float value, size_t width, char decimal) { Fitted(FormatFixed16, 16, value, width, decimal); }
  void F0(int value, size_t width, char decimal) { Fitted(FormatFixed0, 0, value, width, decimal); }
  void F0(float value, size_t width, char decimal) { Fitted(FormatFixed0, 0, value, width, decimal); }
  void AppendTo(std::string& entry) const { entry.append(text_, size_); }

 private:
  void Fitted(size_t (*format)(long double, char, char*), int decimals, double value, size_t width, char decimal) {
    char* text = text_ + size_;
    const size_t prefix = FormatFixedPrefix(value, decimals, width, decimal, text);
    size_ += prefix > 0 ? prefix : FitInPlace(text, format(value, decimal, text), value, width, decimal);
  }

  // The longest row is 127 characters; the last number needs
  // kNumberTextCapacity of room while it is made.
  char text_[256];
  size_t size_ = 0;
};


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

void AppendHeadingEntry(std::string& entry, const std::string& title) {
  static const std::string prefix = Utf8ToCp1251("\n   Прогнозные значения по ");
  entry += prefix;
  entry += title;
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

void AppendResidualRowEntry(std::string& entry, const ResidualRow& row, char decimal) {
  RowText text;
  text.Put("   ");
  text.F0(row.position, 9, decimal);
  text.Put('\t');
  text.F16(row.y, 11, decimal);
  text.Put("    ");
  text.F0(row.tt, 8, decimal);
  text.Put("\t\t");
  text.F16(row.ty, 13, decimal);
  text.Put("    ");
  text.F16(row.yp, 13, decimal);
  text.Put("    ");
  text.F16(row.e, 13, decimal);
  text.Put("      ");
  text.F16(row.e2, 15, decimal);
  text.Put("      ");
  text.F16(row.dy, 15, decimal);
  text.AppendTo(entry);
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

void AppendForecastRowEntry(std::string& entry, const ForecastRow& row, char decimal) {
  RowText text;
  text.Put('\t');
  text.F0(row.t, 8, decimal);
  text.Put('\t');
  text.F0(row.k, 8, decimal);
  text.Put('\t');
  text.F16(row.yp, 13, decimal);
  text.Put("       ");
  text.F16(row.lower, 13, decimal);
  text.Put("       ");
  text.F16(row.upper, 13, decimal);
  text.AppendTo(entry);
}

std::string ClosingEntry(float studentCoefficient, char decimal) {
  static const std::string prefix = Utf8ToCp1251("\n   Коэффициент t-Стьюдента: ");
  return prefix + FitColumn(FormatGeneral(studentCoefficient, decimal), studentCoefficient, 5, decimal) + "\n" +
         std::string(kRuleWidth, '-');
}

}  // namespace vega::report
