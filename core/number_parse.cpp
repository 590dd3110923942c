#include "core/number_text.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <locale.h>
#include <string>

#include "core/cp1251.h"
#include "core/errors.h"
#include "core/input_excerpt.h"

namespace vega {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

[[noreturn]] void FailNumber(std::string_view text) {
  throw Error("'" + ExcerptCp1251(text) + "' is not a valid floating point value");
}

[[noreturn]] void FailInteger(std::string_view text) {
  throw Error("'" + ExcerptCp1251(text) + "' is not a valid integer value");
}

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

// A plain decimal text (no exponent) of at most 19 significant digits and at
// most 27 decimals is read without strtold, to the same value: its digits
// form an integer below 10^19, exact in the extended type, and 10^decimals
// is exact as well (5^27 < 2^64), so one correctly rounded division gives the
// extended value nearest the text.
constexpr int kMaxPlainDigits = 19;
constexpr size_t kMaxPlainDecimals = 27;

constexpr std::array<long double, kMaxPlainDecimals + 1> kExactPow10 = [] {
  std::array<long double, kMaxPlainDecimals + 1> powers{};
  long double power = 1;
  for (long double& p : powers) {
    p = power;
    power *= 10;
  }
  return powers;
}();

// The digits of a text as one integer, gathered while its grammar is read;
// beyond 19 significant digits only counted.
struct PlainDigits {
  std::uint64_t value = 0;
  int significant = 0;

  void Add(char digit) {
    if (value == 0 && digit == '0') return;  // leading zeros
    if (++significant <= kMaxPlainDigits) value = value * 10 + static_cast<std::uint64_t>(digit - '0');
  }
};

}  // namespace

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

bool TryParseNumber(std::string_view text, char decimal, long double& value) {
  // The grammar is checked here: blanks, a sign, digits with at most one
  // separator, an exponent, blanks.
  size_t i = 0;
  const size_t n = text.size();
  while (i < n && text[i] == ' ') ++i;
  const bool negative = i < n && text[i] == '-';
  const bool signed_ = i < n && (text[i] == '+' || text[i] == '-');
  if (signed_) ++i;
  PlainDigits plain;
  const size_t integerStart = i;
  for (; i < n && IsDigit(text[i]); ++i) plain.Add(text[i]);
  const std::string_view integer = text.substr(integerStart, i - integerStart);
  bool separator = false;
  std::string_view fraction;
  if (i < n && text[i] == decimal) {
    separator = true;
    const size_t fractionStart = ++i;
    for (; i < n && IsDigit(text[i]); ++i) plain.Add(text[i]);
    fraction = text.substr(fractionStart, i - fractionStart);
  }
  if (integer.empty() && !separator) return false;
  std::string_view exponent;  // its sign and digits
  bool hasExponent = false;
  if (i < n && (text[i] == 'E' || text[i] == 'e')) {
    const size_t exponentStart = ++i;
    if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
    const size_t digitsStart = i;
    while (i < n && IsDigit(text[i])) ++i;
    // "1E" and "1E+" read as 1.
    hasExponent = i > digitsStart;
    if (hasExponent) exponent = text.substr(exponentStart, i - exponentStart);
  }
  while (i < n && text[i] == ' ') ++i;
  if (i != n) return false;

  if (!hasExponent && plain.significant <= kMaxPlainDigits && fraction.size() <= kMaxPlainDecimals) {
    const long double magnitude = static_cast<long double>(plain.value) / kExactPow10[fraction.size()];
    value = negative ? -magnitude : magnitude;
    return true;
  }

  // Everything else: strtold gives the extended value nearest the decimal
  // text, always with "." and in the "C" locale.
  std::string built;
  built.reserve(n + 8);
  if (signed_) built += negative ? '-' : '+';
  built.append(integer.empty() ? std::string_view("0") : integer);
  if (!fraction.empty()) {
    built += '.';
    built.append(fraction);
  }
  if (hasExponent) {
    built += 'e';
    built.append(exponent);
  }
  value = strtold_l(built.c_str(), nullptr, CLocale());
  return !std::isinf(value) && !std::isnan(value);  // overflow of the extended range
}

long double ParseNumber(std::string_view text, char decimal) {
  long double value = 0;
  if (!TryParseNumber(text, decimal, value)) FailNumber(text);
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
