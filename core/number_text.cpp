#include "core/number_text.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <locale.h>

#include "core/cp1251.h"
#include "core/errors.h"

static_assert(std::numeric_limits<long double>::digits == 64,
              "the calculation is defined on the x87 extended type");

namespace vega {
namespace {

char g_separator = '.';

// Every number-to-text conversion starts from the value's first 18
// significant decimal digits, correctly rounded.
constexpr int kDigitCount = 18;
constexpr int kGeneralPrecision = 15;
constexpr int kUnlimited = 1 << 20;

struct Digits {
  bool negative = false;
  bool zero = true;
  int exponent = 0;  // X in 0.d1d2d3... * 10^X
  char digits[kDigitCount + 1] = {};
  int count = 0;  // kept digits, trailing zeros removed
};

// The 18 digits of the value, as "d.ddddddddddddddddde[+-]x" text, parsed.
Digits Expand(long double value) {
  Digits d;
  if (value == 0 || std::fabs(value) < LDBL_MIN) return d;  // zero, -0, subnormal
  d.zero = false;
  d.negative = value < 0;
  const long double magnitude = std::fabs(value);
  char text[64];
  int length;
  const auto asDouble = static_cast<double>(magnitude);
  if (static_cast<long double>(asDouble) == magnitude) {
    // Every value the reports print is a single or a double: to_chars is exact
    // and about ten times faster than printf on long double.
    length = static_cast<int>(
        std::to_chars(text, text + sizeof text, asDouble, std::chars_format::scientific, kDigitCount - 1).ptr - text);
  } else {
    length = std::snprintf(text, sizeof text, "%.17Le", magnitude);
  }
  int n = 0;
  int i = 0;
  for (; i < length && text[i] != 'e'; ++i) {
    if (text[i] >= '0' && text[i] <= '9') d.digits[n++] = text[i];
  }
  d.count = n;
  d.exponent = std::atoi(text + i + 1) + 1;
  return d;
}

// Keeps the first k digits, k being the least of X + decimals, the precision
// and 18; rounds half up on the 18-digit string; drops trailing zeros.
Digits Round(Digits d, int decimals, int precision) {
  if (d.zero) return d;
  const int k = std::min({d.exponent + decimals, precision, kDigitCount});
  if (k < 0) {
    d.zero = true;
    return d;
  }
  const bool up = k < kDigitCount && d.digits[k] >= '5';
  d.count = k;
  if (up) {
    int i = k - 1;
    while (i >= 0 && d.digits[i] == '9') --i;
    if (i < 0) {
      // All nines (or k = 0): a single 1 one place higher.
      d.digits[0] = '1';
      d.count = 1;
      ++d.exponent;
    } else {
      ++d.digits[i];
      d.count = i + 1;
    }
  }
  while (d.count > 0 && d.digits[d.count - 1] == '0') --d.count;
  if (d.count == 0) d.zero = true;
  return d;
}

char DigitAt(const Digits& d, int index) {
  return index >= 0 && index < d.count ? d.digits[index] : '0';
}

// The integer part: X digits when X >= 1, else "0".
void AppendIntegerPart(std::string& out, const Digits& d) {
  if (d.exponent <= 0) {
    out += '0';
    return;
  }
  for (int i = 0; i < d.exponent; ++i) out += DigitAt(d, i);
}

void AppendDecimals(std::string& out, const Digits& d, int places) {
  for (int p = 0; p < places; ++p) out += DigitAt(d, d.exponent + p);
}

std::string General(const Digits& d) {
  if (d.zero) return "0";
  std::string out;
  if (d.negative) out += '-';
  if (d.exponent >= -3 && d.exponent <= kGeneralPrecision) {
    AppendIntegerPart(out, d);
    const int decimals = d.count - std::max(d.exponent, 0);
    if (decimals > 0) {
      out += g_separator;
      AppendDecimals(out, d, d.count - d.exponent);
    }
    return out;
  }
  out += d.digits[0];
  if (d.count > 1) {
    out += g_separator;
    out.append(d.digits + 1, static_cast<size_t>(d.count - 1));
  }
  out += 'E';
  int exponent = d.exponent - 1;
  if (exponent < 0) {
    out += '-';
    exponent = -exponent;
  }
  out += std::to_string(exponent);
  return out;
}

std::string Fixed(long double value, int decimals) {
  const Digits d = Round(Expand(value), decimals, kDigitCount);
  std::string out;
  if (d.negative && !d.zero) out += '-';
  if (d.zero) {
    out += '0';
  } else {
    AppendIntegerPart(out, d);
  }
  if (decimals > 0) {
    out += g_separator;
    if (d.zero) {
      out.append(static_cast<size_t>(decimals), '0');
    } else {
      AppendDecimals(out, d, decimals);
    }
  }
  return out;
}

constexpr long double kFixedLimit = 1e18L;

[[noreturn]] void FailNumber(std::string_view text) {
  throw Error("'" + Cp1251ToUtf8(text) + "' is not a valid floating point value");
}

[[noreturn]] void FailInteger(std::string_view text) {
  throw Error("'" + Cp1251ToUtf8(text) + "' is not a valid integer value");
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexValue(char c) {
  if (IsDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

locale_t CLocale() {
  static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  return c;
}

}  // namespace

void SetDecimalSeparator(char separator) { g_separator = separator; }
char DecimalSeparator() { return g_separator; }

bool IsUsableDecimalSeparator(char32_t code) {
  if (code >= '0' && code <= '9') return false;
  switch (code) {
    case '+':
    case '-':
    case 'E':
    case 'e':
    case ' ':
      return false;
    default:
      return Cp1251Holds(code);
  }
}

std::string FormatGeneral(long double value) {
  return General(Round(Expand(value), kUnlimited, kGeneralPrecision));
}

std::string FormatFixed16(long double value) {
  if (std::fabs(value) >= kFixedLimit) return FormatGeneral(value);
  return Fixed(value, 16);
}

std::string FormatFixed0(long double value) {
  if (std::fabs(value) >= kFixedLimit) return FormatGeneral(value);
  return Fixed(value, 0);
}

std::string FormatFixedMax(long double value, int decimals) {
  if (std::fabs(value) >= kFixedLimit) return FormatGeneral(value);
  const Digits d = Round(Expand(value), decimals, kDigitCount);
  if (d.zero) return "0";
  std::string out;
  if (d.negative) out += '-';
  AppendIntegerPart(out, d);
  const int places = d.count - d.exponent;
  if (places > 0) {
    out += g_separator;
    AppendDecimals(out, d, places);
  }
  return out;
}

std::string FormatInteger(std::int64_t value) { return std::to_string(value); }

long double ParseNumber(std::string_view text) {
  // The grammar is checked here; strtold then gives the extended value
  // nearest the decimal text, always with "." and in the "C" locale.
  size_t i = 0;
  const size_t n = text.size();
  while (i < n && text[i] == ' ') ++i;
  std::string built;
  built.reserve(n + 8);
  if (i < n && (text[i] == '+' || text[i] == '-')) built += text[i++];
  const size_t integerStart = i;
  while (i < n && IsDigit(text[i])) ++i;
  const size_t integerEnd = i;
  bool separator = false;
  size_t fractionStart = i, fractionEnd = i;
  if (i < n && text[i] == g_separator) {
    separator = true;
    fractionStart = ++i;
    while (i < n && IsDigit(text[i])) ++i;
    fractionEnd = i;
  }
  if (integerEnd == integerStart && !separator) FailNumber(text);
  built.append(integerEnd > integerStart ? text.substr(integerStart, integerEnd - integerStart) : "0");
  if (fractionEnd > fractionStart) {
    built += '.';
    built.append(text.substr(fractionStart, fractionEnd - fractionStart));
  }
  if (i < n && (text[i] == 'E' || text[i] == 'e')) {
    ++i;
    std::string exponentSign;
    if (i < n && (text[i] == '+' || text[i] == '-')) exponentSign = text[i++];
    const size_t exponentStart = i;
    while (i < n && IsDigit(text[i])) ++i;
    if (i > exponentStart) {
      built += 'e';
      built += exponentSign;
      built.append(text.substr(exponentStart, i - exponentStart));
    }
  }
  while (i < n && text[i] == ' ') ++i;
  if (i != n) FailNumber(text);

  const long double value = strtold_l(built.c_str(), nullptr, CLocale());
  if (std::isinf(value) || std::isnan(value)) FailNumber(text);  // overflow of the extended range
  return value;
}

bool TryParseInteger(std::string_view text, std::int32_t& value) {
  size_t i = 0;
  const size_t n = text.size();
  while (i < n && text[i] == ' ') ++i;
  if (i == n) return false;
  int base = 10;
  bool negative = false;
  if (text[i] == '$' || text[i] == 'x' || text[i] == 'X') {
    base = 16;
    ++i;
  } else if (text[i] == '0' && i + 1 < n && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    base = 16;
    i += 2;
  } else if (text[i] == '+' || text[i] == '-') {
    negative = text[i] == '-';
    ++i;
  }
  if (i == n) return false;
  std::uint64_t magnitude = 0;
  const std::uint64_t limit = base == 16 ? 0xFFFFFFFFull : (negative ? 0x80000000ull : 0x7FFFFFFFull);
  for (; i < n; ++i) {
    const int digit = base == 16 ? HexValue(text[i]) : (IsDigit(text[i]) ? text[i] - '0' : -1);
    if (digit < 0) return false;
    magnitude = magnitude * static_cast<unsigned>(base) + static_cast<unsigned>(digit);
    if (magnitude > limit) return false;
  }
  if (base == 16) {
    // Values above 7FFFFFFF wrap to negative numbers.
    value = static_cast<std::int32_t>(static_cast<std::uint32_t>(magnitude));
  } else {
    value = negative ? static_cast<std::int32_t>(-static_cast<std::int64_t>(magnitude))
                     : static_cast<std::int32_t>(magnitude);
  }
  return true;
}

std::int32_t ParseInteger(std::string_view text) {
  std::int32_t value = 0;
  if (!TryParseInteger(text, value)) FailInteger(text);
  return value;
}

}  // namespace vega
