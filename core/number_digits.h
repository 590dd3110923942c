#ifndef CORE_NUMBER_DIGITS_H
#define CORE_NUMBER_DIGITS_H

#include <cstdint>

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

// The 18 digits of a double between 1e-4 and 1e18 in exact integer
// arithmetic, as one integer q in [10^17, 10^18] with value ~ q * 10^(x-18):
// value * 10^p rounded to nearest, ties to even, as printf does. The
// reports' values fall in this range; it is several times faster. q is 10^18
// only when the rounding carried into the next power of ten. False outside
// the range.
bool ExpandInteger(double value, std::uint64_t& digits, int& x);

// The 18 digits of the value, correctly rounded.
Digits Expand(long double value);

// Keeps the first k digits, k being the least of X + decimals, the precision
// and 18; rounds half up on the 18-digit string; drops trailing zeros.
Digits Round(Digits d, int decimals, int precision);

// Writes eight digits of a value below 10^8.
void PutEightDigits(char* out, std::uint32_t value);
// Writes the 18 digits of a value below 10^18, zeros in front.
void PutEighteenDigits(char* out, std::uint64_t value);
// Writes a value below 10^18 in as many digits as it has, `count` (at least
// one; zero is "0").
void PutDigits(char* out, std::uint64_t value, int count);

}  // namespace vega::expansion

#endif
