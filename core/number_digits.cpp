#include "core/number_digits.h"

#include <algorithm>
#include <array>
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

// 10^0 to 10^18, each exact as a double.
constexpr std::array<double, 19> kExactDoublePow10 = [] {
  std::array<double, 19> powers{};
  double power = 1;
  for (double& p : powers) {
    p = power;
    power *= 10;
  }
  return powers;
}();

// The trailing zero bits of a value that is not zero.
int TrailingZeros(u128 value) {
  const auto low = static_cast<std::uint64_t>(value);
  return low != 0 ? __builtin_ctzll(low) : 64 + __builtin_ctzll(static_cast<std::uint64_t>(value >> 64));
}

// The digit pairs 00 to 99.
constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Writes nine digits of a value below 10^9, two at a time.
void PutNineDigits(char* out, std::uint32_t value) {
  for (int i = 7; i > 0; i -= 2) {
    std::memcpy(out + i, kDigitPairs + 2 * (value % 100), 2);
    value /= 100;
  }
  out[0] = static_cast<char>('0' + value);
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

// Writes eight digits of a value below 10^8 at once: the lanes of one
// 64-bit word divide their parts in turn by 10^4, 100 and 10, so that each
// byte ends with one digit, the first in the lowest byte, which a
// little-endian store puts first.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the eight-digit writer needs a little-endian machine");
void PutEightDigits(char* out, std::uint32_t value) {
  std::uint64_t v = value / 10000 | static_cast<std::uint64_t>(value % 10000) << 32;
  // Below 10^4, x * 10486 >> 20 is x / 100; below 100, x * 103 >> 10 is x / 10.
  const std::uint64_t hundreds = (v * 10486 >> 20) & 0x0000007F0000007Fu;
  v = hundreds | (v - hundreds * 100) << 16;
  const std::uint64_t tens = (v * 103 >> 10) & 0x000F000F000F000Fu;
  v = tens | (v - tens * 10) << 8;
  v += 0x3030303030303030u;  // '0' in every byte
  std::memcpy(out, &v, sizeof v);
}

void PutEighteenDigits(char* out, std::uint64_t value) {
  const auto top = static_cast<std::uint32_t>(value / 10000000000000000u);
  const std::uint64_t rest = value % 10000000000000000u;
  out[0] = static_cast<char>('0' + top / 10);
  out[1] = static_cast<char>('0' + top % 10);
  PutEightDigits(out + 2, static_cast<std::uint32_t>(rest / 100000000));
  PutEightDigits(out + 10, static_cast<std::uint32_t>(rest % 100000000));
}

// Two at a time from the right.
void PutDigits(char* out, std::uint64_t value, int count) {
  char* end = out + count;
  while (value >= 100) {
    end -= 2;
    std::memcpy(end, kDigitPairs + 2 * (value % 100), 2);
    value /= 100;
  }
  if (value >= 10) {
    std::memcpy(end - 2, kDigitPairs + 2 * value, 2);
  } else {
    end[-1] = static_cast<char>('0' + value);
  }
}

bool ExpandInteger(double value, std::uint64_t& digits, int& x) {
  if (!(value >= 1e-4 && value < 1e18)) return false;
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  const int biased = static_cast<int>(bits >> 52);
  const std::uint64_t mantissa = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
  const int shift = 1075 - biased;  // value = mantissa / 2^shift
  // value lies in [2^(e-1), 2^e): X is floor((e-1) log10 2) + 1 or one more.
  const int e = 53 - shift;
  x = static_cast<int>(((e - 1) * 78913LL) >> 18) + 1;
  // X is one more when the value reaches 10^X; the powers from 10^0 up are
  // exact doubles, so this settles most values before the first try.
  if (x >= 0 && value >= kExactDoublePow10[static_cast<size_t>(x)]) ++x;
  for (;;) {
    const int p = kDigitCount - x;
    if (p < 0 || p > 21) return false;
    const u128 scaled = static_cast<u128>(mantissa) * kPow10[p];
    u128 q;
    if (shift <= 0) {
      q = scaled << -shift;
    } else {
      // One bit more than q: the first bit of the rest, the half. Above half
      // when any later bit is set, that is when scaled has fewer trailing
      // zeros than the bits below the half.
      const u128 twice = scaled >> (shift - 1);
      q = twice >> 1;
      if ((twice & 1) != 0 && ((q & 1) != 0 || TrailingZeros(scaled) < shift - 1)) ++q;
    }
    if (q < kPow10[17]) {
      --x;
    } else if (q > kPow10[18]) {
      ++x;
    } else {
      digits = static_cast<std::uint64_t>(q);
      return true;
    }
  }
}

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
