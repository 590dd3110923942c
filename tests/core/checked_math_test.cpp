#include "core/checked_math.h"

#include <cfloat>
#include <cmath>
#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace vega {
namespace {

using ::testing::StrEq;
using ::testing::ThrowsMessage;

TEST(CheckedMath, RaisesTheSystemsErrors) {
  struct Row {
    const char* name;
    std::function<void()> operation;
    const char* message;
  };
  const Row rows[] = {
      {"divideByZero", [] { fp::Div(1, 0); }, "Floating point division by zero"},
      {"negativeByZero", [] { fp::Div(-2, -0.0L); }, "Floating point division by zero"},
      {"zeroByZero", [] { fp::Div(0, 0); }, "Invalid floating point operation"},
      {"rootOfNegative", [] { fp::Sqrt(-1e-30L); }, "Invalid floating point operation"},
      {"productOverflow", [] { fp::Mul(LDBL_MAX, 2); }, "Floating point overflow"},
      {"sumOverflow", [] { fp::Add(LDBL_MAX, LDBL_MAX); }, "Floating point overflow"},
      {"differenceOverflow", [] { fp::Sub(-LDBL_MAX, LDBL_MAX); }, "Floating point overflow"},
      {"quotientOverflow", [] { fp::Div(LDBL_MAX, 0.5L); }, "Floating point overflow"},
      {"singleStore", [] { fp::ToSingle(1e39L); }, "Floating point overflow"},
      {"doubleStore", [] { fp::ToDouble(-1e309L); }, "Floating point overflow"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_THAT(row.operation, ThrowsMessage<Error>(StrEq(row.message)));
  }
}

TEST(CheckedMath, StoresRoundOnceToNearestEven) {
  // Just below the single range's edge the store rounds down to FLT_MAX.
  EXPECT_EQ(fp::ToSingle(static_cast<long double>(FLT_MAX) + 0x1p102L), FLT_MAX);
  // Exactly half an ulp above FLT_MAX rounds to even, which is infinity.
  EXPECT_THROW(fp::ToSingle(static_cast<long double>(FLT_MAX) + 0x1p103L), Error);
  // Too small is not an error: subnormal, then zero.
  EXPECT_EQ(fp::ToSingle(0x1p-149L), 0x1p-149f);
  EXPECT_EQ(fp::ToSingle(0x1p-151L), 0.0f);
  // A tie goes to the even neighbour: 1 + 2^-24 lies between 1 and 1 + 2^-23.
  EXPECT_EQ(fp::ToSingle(1.0L + 0x1p-24L), 1.0f);
  EXPECT_EQ(fp::ToSingle(1.0L + 0x3p-24L), 1.0f + 0x1p-22f);
  // One rounding from extended, not two through double.
  EXPECT_EQ(fp::ToSingle(1.0L + 0x1p-24L + 0x1p-60L), 1.0f + 0x1p-23f);
}

TEST(CheckedMath, OrdinaryResultsPassThrough) {
  EXPECT_EQ(fp::Sqrt(2.1L), std::sqrt(2.1L));
  EXPECT_EQ(fp::Sqrt(-0.0L), 0.0L);
  EXPECT_EQ(fp::Div(0, 3), 0.0L);
}

}  // namespace
}  // namespace vega
