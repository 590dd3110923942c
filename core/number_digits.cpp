#include "core/number_digits.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

static_assert(std::numeric_limits<long double>::digits == 64,
              "the calculation is defined on the x87 extended type");

namespace vega::expansion {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Writes nine digits of a value below 10^9.
void PutNineDigits(char* out, std::uint32_t value) {
  out[0] = static_cast<char>('0' + value / 100000000);
  PutEightDigits(out + 1, value % 100000000);
}

bool FastExpand(double value, Digits& d) {
  std::uint64_t digits;
  int x;
  if (!ExpandInteger(value, digits, x)) return false;
  if (digits == kPow10[18]) {  // rounded up into the next power of ten
    digits = static_cast<std::uint64_t>(kPow10[17]);
    ++x;
  }
  PutNineDigits(d.digits, static_cast<std::uint32_t>(digits / 1000000000));
  PutNineDigits(d.digits + 9, static_cast<std::uint32_t>(digits % 1000000000));
  d.count = kDigitCount;
  d.exponent = x;
  return true;
}

}  // namespace

Digits Expand(long double value) {
  Digits d;
  if (value == 0 || std::fabs(value) < LDBL_MIN) return d;  // zero, -0, subnormal
  d.zero = false;
  d.negative = value < 0;
  const long double magnitude = std::fabs(value);
  const auto asDouble = static_cast<double>(magnitude);
  const bool isDouble = static_cast<long double>(asDouble) == magnitude;
  if (isDouble && FastExpand(asDouble, d)) return d;
  // "d.ddddddddddddddddde[+-]x": to_chars when the value is a double (exact
  // and faster), printf otherwise.
  char text[64];
  int length = 0;
  if (isDouble) {
    length = static_cast<int>(
        std::to_chars(text, text + sizeof text, asDouble, std::chars_format::scientific, kDigitCount - 1).ptr - text);
  } else {
    length = std::snprintf(text, sizeof text, "%.17Le", magnitude);
  }
  int n = 0;
  int i = 0;
  for (; i < length && text[i] != 'e'; ++i) {
    if (IsDigit(text[i])) d.digits[n++] = text[i];
  }
  d.count = n;
  // The exponent: a sign and digits up to the end (to_chars writes no NUL).
  int exponent = 0;
  const bool negativeExponent = text[i + 1] == '-';
  for (int j = i + 2; j < length; ++j) exponent = exponent * 10 + (text[j] - '0');
  d.exponent = (negativeExponent ? -exponent : exponent) + 1;
  return d;
}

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

}  // namespace vega::expansion
