#include "core/number_text.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <locale.h>

#include "core/cp1251.h"
#include "core/errors.h"
#include "core/input_excerpt.h"

static_assert(std::numeric_limits<long double>::digits == 64,
              "the calculation is defined on the x87 extended type");

namespace vega {
namespace {

// Every number-to-text conversion starts from the value's first 18
// significant decimal digits, correctly rounded.
constexpr int kDigitCount = 18;
constexpr int kGeneralPrecision = 15;
constexpr int kUnlimited = 1 << 20;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

struct Digits {
  bool negative = false;
  bool zero = true;
  int exponent = 0;  // X in 0.d1d2d3... * 10^X
  char digits[kDigitCount + 1] = {};
  int count = 0;  // kept digits, trailing zeros removed
};

using u128 = unsigned __int128;

constexpr u128 Pow10(int p) {
  u128 r = 1;
  for (int i = 0; i < p; ++i) r *= 10;
  return r;
}

constexpr u128 kPow10[] = {Pow10(0),  Pow10(1),  Pow10(2),  Pow10(3),  Pow10(4),  Pow10(5),  Pow10(6),
                           Pow10(7),  Pow10(8),  Pow10(9),  Pow10(10), Pow10(11), Pow10(12), Pow10(13),
                           Pow10(14), Pow10(15), Pow10(16), Pow10(17), Pow10(18), Pow10(19), Pow10(20),
                           Pow10(21)};

// Writes nine digits of a value below 10^9, two at a time.
void PutNineDigits(char* out, std::uint32_t value) {
  static const char kPairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  for (int i = 8; i > 0; i -= 2) {
    const std::uint32_t pair = value % 100;
    value /= 100;
    out[i] = kPairs[2 * pair + 1];
    out[i - 1] = kPairs[2 * pair];
  }
  out[0] = static_cast<char>('0' + value);
}

// The 18 digits of a double between 1e-4 and 1e18 in exact integer
// arithmetic: value * 10^p rounded to nearest, ties to even, as printf does.
// The reports' values fall in this range; it is several times faster.
bool FastExpand(double value, Digits& d) {
  if (!(value >= 1e-4 && value < 1e18)) return false;
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  const int biased = static_cast<int>(bits >> 52);
  const std::uint64_t mantissa = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
  const int shift = 1075 - biased;  // value = mantissa / 2^shift
  // value lies in [2^(e-1), 2^e): X is floor((e-1) log10 2) + 1 or one more.
  const int e = 53 - shift;
  int x = static_cast<int>(((e - 1) * 78913LL) >> 18) + 1;
  for (;;) {
    const int p = kDigitCount - x;
    if (p < 0 || p > 21) return false;
    const u128 scaled = static_cast<u128>(mantissa) * kPow10[p];
    u128 q;
    if (shift <= 0) {
      q = scaled << -shift;
    } else {
      q = scaled >> shift;
      const u128 rest = scaled - (q << shift);
      const u128 half = static_cast<u128>(1) << (shift - 1);
      if (rest > half || (rest == half && (q & 1) != 0)) ++q;
    }
    if (q < kPow10[17]) {
      --x;
    } else if (q > kPow10[18]) {
      ++x;
    } else {
      if (q == kPow10[18]) {  // rounded up into the next power of ten
        q = kPow10[17];
        ++x;
      }
      const auto digits = static_cast<std::uint64_t>(q);
      PutNineDigits(d.digits, static_cast<std::uint32_t>(digits / 1000000000));
      PutNineDigits(d.digits + 9, static_cast<std::uint32_t>(digits % 1000000000));
      d.count = kDigitCount;
      d.exponent = x;
      return true;
    }
  }
}

// The 18 digits of the value, correctly rounded.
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

// A number text is built in a fixed buffer: at most a sign, 18 integer
// digits, the separator and 18 decimals, or a short exponent form.
class TextBuffer {
 public:
  explicit TextBuffer(char* text) : text_(text) {}
  void Put(char c) { text_[size_++] = c; }
  void Put(const char* s, int n) {
    std::memcpy(text_ + size_, s, static_cast<size_t>(n));
    size_ += n;
  }
  void Zeros(int n) {
    std::memset(text_ + size_, '0', static_cast<size_t>(n));
    size_ += n;
  }
  size_t Size() const { return static_cast<size_t>(size_); }

 private:
  char* text_;
  int size_ = 0;
};

// The integer part: X digits (padded with zeros) when X >= 1, else "0".
void PutIntegerPart(TextBuffer& out, const Digits& d) {
  if (d.exponent <= 0) {
    out.Put('0');
    return;
  }
  const int kept = std::min(d.exponent, d.count);
  out.Put(d.digits, kept);
  out.Zeros(d.exponent - kept);
}

// `places` decimals: zeros after the point, the kept digits, zeros to fill.
void PutDecimals(TextBuffer& out, const Digits& d, int places) {
  const int leading = std::min(places, std::max(-d.exponent, 0));
  out.Zeros(leading);
  const int first = std::max(d.exponent, 0);
  const int kept = std::max(0, std::min(d.count - first, places - leading));
  out.Put(d.digits + first, kept);
  out.Zeros(places - leading - kept);
}

void General(TextBuffer& out, const Digits& d, char decimal) {
  if (d.zero) {
    out.Put('0');
    return;
  }
  if (d.negative) out.Put('-');
  if (d.exponent >= -3 && d.exponent <= kGeneralPrecision) {
    PutIntegerPart(out, d);
    const int decimals = d.count - d.exponent;
    if (decimals > 0) {
      out.Put(decimal);
      PutDecimals(out, d, decimals);
    }
    return;
  }
  out.Put(d.digits[0]);
  if (d.count > 1) {
    out.Put(decimal);
    out.Put(d.digits + 1, d.count - 1);
  }
  out.Put('E');
  int exponent = d.exponent - 1;
  if (exponent < 0) {
    out.Put('-');
    exponent = -exponent;
  }
  char digits[8];
  const auto end = std::to_chars(digits, digits + sizeof digits, exponent).ptr;
  out.Put(digits, static_cast<int>(end - digits));
}

void Fixed(TextBuffer& out, long double value, int decimals, char decimal) {
  const Digits d = Round(Expand(value), decimals, kDigitCount);
  if (d.zero) {
    out.Put('0');
  } else {
    if (d.negative) out.Put('-');
    PutIntegerPart(out, d);
  }
  if (decimals > 0) {
    out.Put(decimal);
    if (d.zero) {
      out.Zeros(decimals);
    } else {
      PutDecimals(out, d, decimals);
    }
  }
}

constexpr long double kFixedLimit = 1e18L;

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

std::string FormatGeneral(long double value, char decimal) {
  char text[kNumberTextCapacity];
  return std::string(text, FormatGeneral(value, decimal, text));
}

std::string FormatFixed16(long double value, char decimal) {
  char text[kNumberTextCapacity];
  return std::string(text, FormatFixed16(value, decimal, text));
}

std::string FormatFixed0(long double value, char decimal) {
  char text[kNumberTextCapacity];
  return std::string(text, FormatFixed0(value, decimal, text));
}

size_t FormatGeneral(long double value, char decimal, char* text) {
  TextBuffer out(text);
  General(out, Round(Expand(value), kUnlimited, kGeneralPrecision), decimal);
  return out.Size();
}

size_t FormatFixed16(long double value, char decimal, char* text) {
  if (std::fabs(value) >= kFixedLimit) return FormatGeneral(value, decimal, text);
  TextBuffer out(text);
  Fixed(out, value, 16, decimal);
  return out.Size();
}

size_t FormatFixed0(long double value, char decimal, char* text) {
  if (std::fabs(value) >= kFixedLimit) return FormatGeneral(value, decimal, text);
  TextBuffer out(text);
  Fixed(out, value, 0, decimal);
  return out.Size();
}

std::string FormatFixedMax(long double value, int decimals, char decimal) {
  if (std::fabs(value) >= kFixedLimit) return FormatGeneral(value, decimal);
  const Digits d = Round(Expand(value), decimals, kDigitCount);
  if (d.zero) return "0";
  char text[kNumberTextCapacity];
  TextBuffer out(text);
  if (d.negative) out.Put('-');
  PutIntegerPart(out, d);
  const int places = d.count - d.exponent;
  if (places > 0) {
    out.Put(decimal);
    PutDecimals(out, d, places);
  }
  return std::string(text, out.Size());
}

size_t FormatScientificInWidth(long double value, size_t width, char decimal, char* text) {
  const Digits expanded = Expand(value);
  for (int precision = kGeneralPrecision; precision >= 1; --precision) {
    const Digits d = Round(expanded, kUnlimited, precision);
    if (d.zero) {
      if (width < 1) return 0;
      text[0] = '0';
      return 1;
    }
    const int exponent = d.exponent - 1;
    char exponentDigits[8];
    const auto exponentEnd =
        std::to_chars(exponentDigits, exponentDigits + sizeof exponentDigits, exponent < 0 ? -exponent : exponent).ptr;
    const auto exponentLength = static_cast<int>(exponentEnd - exponentDigits);
    // Sign, first digit, separator and further digits, "E", exponent sign and digits.
    const int length = (d.negative ? 1 : 0) + 1 + (d.count > 1 ? d.count : 0) + 1 + (exponent < 0 ? 1 : 0) +
                       exponentLength;
    if (static_cast<size_t>(length) > width) continue;
    TextBuffer out(text);
    if (d.negative) out.Put('-');
    out.Put(d.digits[0]);
    if (d.count > 1) {
      out.Put(decimal);
      out.Put(d.digits + 1, d.count - 1);
    }
    out.Put('E');
    if (exponent < 0) out.Put('-');
    out.Put(exponentDigits, exponentLength);
    return out.Size();
  }
  return 0;
}

std::string FormatInteger(std::int64_t value) { return std::to_string(value); }

bool TryParseNumber(std::string_view text, char decimal, long double& value) {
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
  if (i < n && text[i] == decimal) {
    separator = true;
    fractionStart = ++i;
    while (i < n && IsDigit(text[i])) ++i;
    fractionEnd = i;
  }
  if (integerEnd == integerStart && !separator) return false;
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
  if (i != n) return false;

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
