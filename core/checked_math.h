#ifndef CORE_CHECKED_MATH_H
#define CORE_CHECKED_MATH_H

#include <cmath>

#include "core/errors.h"

// Extended arithmetic that never yields an infinity or a not-a-number value:
// each operation raises the system's floating-point error instead. Operands
// are always finite, since every value comes from a text or from these
// helpers, so checking each result is enough.
namespace vega::fp {

[[noreturn]] inline void FailOverflow() { throw Error("Floating point overflow"); }
[[noreturn]] inline void FailInvalid() { throw Error("Invalid floating point operation"); }
[[noreturn]] inline void FailDivisionByZero() { throw Error("Floating point division by zero"); }

inline long double Checked(long double result) {
  if (std::isinf(result)) FailOverflow();
  return result;
}

inline long double Add(long double a, long double b) { return Checked(a + b); }
inline long double Sub(long double a, long double b) { return Checked(a - b); }
inline long double Mul(long double a, long double b) { return Checked(a * b); }

inline long double Div(long double a, long double b) {
  if (b == 0) {
    if (a == 0) FailInvalid();
    FailDivisionByZero();
  }
  return Checked(a / b);
}

inline long double Sqrt(long double a) {
  if (a < 0) FailInvalid();
  return std::sqrt(a);
}

// Stores round once, to nearest with ties to even; a value beyond the
// target's range is an overflow, a value too small becomes subnormal or zero.
inline float ToSingle(long double a) {
  const auto result = static_cast<float>(a);
  if (std::isinf(result)) FailOverflow();
  return result;
}

inline double ToDouble(long double a) {
  const auto result = static_cast<double>(a);
  if (std::isinf(result)) FailOverflow();
  return result;
}

}  // namespace vega::fp

#endif
