// The report's columns: any extended value into every column width, through
// each number format a column starts from. A column never grows past its
// width, and a value of magnitude 1 or more keeps all its integer digits
// unless it is written in scientific notation. Where the report itself puts
// a value (a single into the fixed-16 columns and the coefficient, an
// extended position into the fixed-0 columns), the scientific form also
// keeps the value's sign and power of ten.
#include <fuzzer/FuzzedDataProvider.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/number_text.h"
#include "core/report.h"
#include "fuzz/check.h"

namespace {

using fuzz::Check;

constexpr size_t kWidths[] = {5, 8, 9, 11, 13, 15};

// The report's own pairings of format, width and value type.
enum class Kind { kGeneral, kFixed16, kFixed0 };

std::string Text(Kind kind, long double value, char decimal) {
  switch (kind) {
    case Kind::kGeneral:
      return vega::FormatGeneral(value, decimal);
    case Kind::kFixed16:
      return vega::FormatFixed16(value, decimal);
    case Kind::kFixed0:
      return vega::FormatFixed0(value, decimal);
  }
  return {};
}

bool UsedByTheReport(Kind kind, size_t width, bool single) {
  switch (kind) {
    case Kind::kGeneral:
      return width == 5 && single;  // the Student coefficient
    case Kind::kFixed16:
      return (width == 11 || width == 13 || width == 15) && single;
    case Kind::kFixed0:
      return width == 8 || width == 9;
  }
  return false;
}

// The number of digits of the integer part of |value|, for |value| >= 1.
size_t IntegerDigits(long double value) {
  static char digits[5000];
  return static_cast<size_t>(std::snprintf(digits, sizeof digits, "%.0Lf", std::floor(std::fabs(value))));
}

void CheckColumn(Kind kind, long double value, size_t width, char decimal, bool single) {
  const std::string column = vega::report::FitColumn(Text(kind, value, decimal), value, width, decimal);
  Check(column.size() <= width, "a column never passes its width");
  const bool scientific = column.find('E') != std::string::npos;
  if (!scientific && std::fabs(value) >= 1) {
    size_t whole = column.find(decimal);
    if (whole == std::string::npos) whole = column.size();
    const size_t sign = column[0] == '-' ? 1 : 0;
    // The rule cuts as before only when not even one digit fits in
    // scientific notation, which the report's own pairings never meet.
    char scientificText[vega::kNumberTextCapacity];
    Check(whole - sign >= IntegerDigits(value) ||
              (vega::FormatScientificInWidth(value, width, decimal, scientificText) == 0 &&
               !UsedByTheReport(kind, width, single)),
          "a column keeps every integer digit");
  }
  if (scientific && UsedByTheReport(kind, width, single)) {
    // The printed exponent is the value's, or one more where the kept
    // digits rounded up to 10.
    char digits[64];
    std::snprintf(digits, sizeof digits, "%.17Le", value);
    const long own = std::strtol(std::strchr(digits, 'e') + 1, nullptr, 10);
    const long printed = std::strtol(column.c_str() + column.find('E') + 1, nullptr, 10);
    Check(printed == own || printed == own + 1, "a scientific column keeps the power of ten");
    Check((column[0] == '-') == (value < 0), "a scientific column keeps the sign");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  const char decimal = input.ConsumeBool() ? ',' : '.';
  // A canonical extended value from its parts: 64 significant bits and any
  // exponent, so that every finite value can come up.
  const auto mantissa = input.ConsumeIntegral<std::uint64_t>();
  const int exponent = input.ConsumeIntegralInRange(-16445, 16383);
  long double value = std::ldexp(static_cast<long double>(mantissa), exponent - 63);
  if (input.ConsumeBool()) value = -value;
  if (!std::isfinite(value)) return 0;
  const bool single = input.ConsumeBool();
  if (single) {
    if (std::fabs(value) > FLT_MAX) return 0;
    value = static_cast<float>(value);  // the report's values are singles
  }
  for (const Kind kind : {Kind::kGeneral, Kind::kFixed16, Kind::kFixed0}) {
    for (const size_t width : kWidths) CheckColumn(kind, value, width, decimal, single);
  }
  return 0;
}
