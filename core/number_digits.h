#ifndef CORE_NUMBER_DIGITS_H
#define CORE_NUMBER_DIGITS_H

#include <array>
#include <cstdint>
#include <cstring>

// The decimal digits of a value, as the number texts are made of them: the
// first 18 significant digits, correctly rounded, then kept to a length by
// the half-up rule; and the writing of whole numbers as digits.
namespace vega::expansion {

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

using u128 = unsigned __int128;

constexpr u128 Pow10(int p) {
  u128 r = 1;
  for (int i = 0; i < p; ++i) r *= 10;
  return r;
}

inline constexpr u128 kPow10[] = {Pow10(0),  Pow10(1),  Pow10(2),  Pow10(3),  Pow10(4),  Pow10(5),  Pow10(6),
                                  Pow10(7),  Pow10(8),  Pow10(9),  Pow10(10), Pow10(11), Pow10(12), Pow10(13),
                                  Pow10(14), Pow10(15), Pow10(16), Pow10(17), Pow10(18), Pow10(19), Pow10(20),
                                  Pow10(21)};

namespace detail {

// 10^0 to 10^18, each exact as a double.
inline constexpr std::array<double, 19> kExactDoublePow10 = [] {
  std::array<double, 19> powers{};
  double power = 1;
  for (double& p : powers) {
    p = power;
    power *= 10;
  }
  return powers;
}();

// The trailing zero bits of a value that is not zero.
inline int TrailingZeros(u128 value) {
  const auto low = static_cast<std::uint64_t>(value);
  return low != 0 ? __builtin_ctzll(low) : 64 + __builtin_ctzll(static_cast<std::uint64_t>(value >> 64));
}

// The digit pairs 00 to 99.
inline constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

}  // namespace detail

// The 18 digits of a double between 1e-4 and 1e18 in exact integer
// arithmetic, as one integer q in [10^17, 10^18] with value ~ q * 10^(x-18):
// value * 10^p rounded to nearest, ties to even, as printf does. The
// reports' values fall in this range, and whole report runs take 0.47 of
// the time they take through to_chars (median of 41 alternating pairs). q is
// 10^18 only when the rounding carried into the next power of ten. False
// outside the range.
inline bool ExpandInteger(double value, std::uint64_t& digits, int& x) {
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
  if (x >= 0 && value >= detail::kExactDoublePow10[static_cast<size_t>(x)]) ++x;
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
      // zeros than the bits below the half. Summed rather than branched on:
      // the half bit of a report's values is a coin toss.
      const u128 twice = scaled >> (shift - 1);
      q = twice >> 1;
      const bool half = (twice & 1) != 0;
      const bool odd = (q & 1) != 0;
      const bool aboveHalf = detail::TrailingZeros(scaled) < shift - 1;
      q += static_cast<unsigned>(half & (odd | aboveHalf));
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

// The 18 digits of the value, correctly rounded.
Digits Expand(long double value);

// Keeps the first k digits, k being the least of X + decimals, the precision
// and 18; rounds half up on the 18-digit string; drops trailing zeros.
Digits Round(Digits d, int decimals, int precision);

// Writes eight digits of a value below 10^8, two at a time from the right.
// (Eight at once in the lanes of one 64-bit word saved no measurable time:
// whole report runs 0.987 of these, median of 100 alternating pairs.)
inline void PutEightDigits(char* out, std::uint32_t value) {
  for (int i = 6; i >= 0; i -= 2) {
    std::memcpy(out + i, detail::kDigitPairs + 2 * (value % 100), 2);
    value /= 100;
  }
}

// Writes the 18 digits of a value below 10^18, zeros in front.
inline void PutEighteenDigits(char* out, std::uint64_t value) {
  const auto top = static_cast<std::uint32_t>(value / 10000000000000000u);
  const std::uint64_t rest = value % 10000000000000000u;
  out[0] = static_cast<char>('0' + top / 10);
  out[1] = static_cast<char>('0' + top % 10);
  PutEightDigits(out + 2, static_cast<std::uint32_t>(rest / 100000000));
  PutEightDigits(out + 10, static_cast<std::uint32_t>(rest % 100000000));
}

// Writes a value below 10^18 in as many digits as it has, `count` (at least
// one; zero is "0"), two at a time from the right.
inline void PutDigits(char* out, std::uint64_t value, int count) {
  char* end = out + count;
  while (value >= 100) {
    end -= 2;
    std::memcpy(end, detail::kDigitPairs + 2 * (value % 100), 2);
    value /= 100;
  }
  if (value >= 10) {
    std::memcpy(end - 2, detail::kDigitPairs + 2 * value, 2);
  } else {
    end[-1] = static_cast<char>('0' + value);
  }
}

}  // namespace vega::expansion

#endif
