#include "core/number_text.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <locale.h>
#include <random>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/errors.h"

namespace vega {
namespace {

using ::testing::StrEq;
using ::testing::ThrowsMessage;

struct FormatRow {
  const char* name;
  long double value;
  const char* general;
  const char* fixed16;
  const char* fixed0;
};

const FormatRow kFormatRows[] = {
    {"three", 3, "3", "3.0000000000000000", "3"},
    {"negative", -2.25L, "-2.25", "-2.2500000000000000", "-2"},
    {"hundreds", 1200, "1200", "1200.0000000000000000", "1200"},
    {"third", 1.0L / 3, "0.333333333333333", "0.3333333333333333", "0"},
    {"twoThirds", 2.0L / 3, "0.666666666666667", "0.6666666666666667", "1"},
    {"tiny", 0.00001, "1E-5", "0.0000100000000000", "0"},
    {"smallestFixed", 0.0001, "0.0001", "0.0001000000000000", "0"},
    {"large", 1.5e20, "1.5E20", "1.5E20", "1.5E20"},
    {"belowFixedLimit", 123456789012345678.0L, "1.23456789012346E17", "123456789012345678.0000000000000000",
     "123456789012345678"},
    {"fixedLimit", 1e18, "1E18", "1E18", "1E18"},
    // The double nearest 3.14159 shows its representation error.
    {"piLike", 3.14159, "3.14159", "3.1415899999999999", "3"},
    {"half", 2.5, "2.5", "2.5000000000000000", "3"},
    {"negativeHalf", -2.5, "-2.5", "-2.5000000000000000", "-3"},
    {"negativeSmall", -0.4, "-0.4", "-0.4000000000000000", "0"},
    {"justBelowHalf", 0.49, "0.49", "0.4900000000000000", "0"},
    {"zero", 0, "0", "0.0000000000000000", "0"},
    {"negativeZero", -0.0L, "0", "0.0000000000000000", "0"},
    {"roundsToZero", -1e-17, "-1E-17", "0.0000000000000000", "0"},
    {"subnormalExtended", LDBL_TRUE_MIN, "0", "0.0000000000000000", "0"},
    // The 15-digit rounding carries into a new digit and scientific notation.
    {"carry", 999999999999999.875, "1E15", "999999999999999.8750000000000000", "1000000000000000"},
    // Single values taken exactly, as the reports print them.
    {"singleSixTenths", 0.6f, "0.600000023841858", "0.6000000238418579", "1"},
    {"singleTwoPointSix", 2.6f, "2.59999990463257", "2.5999999046325684", "3"},
    {"singleTwoPointEight", 2.8f, "2.79999995231628", "2.7999999523162842", "3"},
    {"twelveAndAHalf", 12.5f, "12.5", "12.5000000000000000", "13"},
    {"sixDigitsAndAHalf", 123456.5f, "123456.5", "123456.5000000000000000", "123457"},
    {"negativeExponent", -1.5e-7, "-1.5E-7", "-0.0000001500000000", "0"},
};

TEST(NumberText, FormatsEachPattern) {
  for (const FormatRow& row : kFormatRows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(FormatGeneral(row.value, '.'), row.general);
    EXPECT_EQ(FormatFixed16(row.value, '.'), row.fixed16);
    EXPECT_EQ(FormatFixed0(row.value, '.'), row.fixed0);
  }
}

TEST(NumberText, ExtendedValuesBeyondDoubleUseAllEighteenDigits) {
  // 1 + 2^-63 is not a double; its 18 digits are 1.00000000000000000.
  EXPECT_EQ(FormatFixed16(1.0L + 0x1p-63L, '.'), "1.0000000000000000");
  EXPECT_EQ(FormatGeneral(0x1p-16000L, '.'), "3.3118402219455E-4817");
  EXPECT_EQ(FormatGeneral(-0x1.fffffffffffffffep+16383L, '.'), "-1.18973149535723E4932");
}

TEST(NumberText, UsesTheDecimalSeparator) {
  EXPECT_EQ(FormatGeneral(-2.25L, ','), "-2,25");
  EXPECT_EQ(FormatGeneral(1.5e20, ','), "1,5E20");
  EXPECT_EQ(FormatFixed16(12.5, ','), "12,5000000000000000");
  EXPECT_EQ(FormatFixed0(12.5, ','), "13");
  EXPECT_EQ(ParseNumber("2,5", ','), 2.5L);
  EXPECT_THROW(ParseNumber("2.5", ','), Error);
}

TEST(NumberText, FixedMaxDropsTrailingZeros) {
  EXPECT_EQ(FormatFixedMax(1234.5678, 3, '.'), "1234.568");
  EXPECT_EQ(FormatFixedMax(3, 3, '.'), "3");
  EXPECT_EQ(FormatFixedMax(2.5, 3, '.'), "2.5");
  EXPECT_EQ(FormatFixedMax(-0.0004, 3, '.'), "0");
  EXPECT_EQ(FormatFixedMax(0.0005, 3, '.'), "0.001");
  EXPECT_EQ(FormatFixedMax(-999.9996, 3, '.'), "-1000");
}

// The references below take their digits from glibc's exact printf.
struct PrintfDigits {
  std::string digits;  // 18 significant digits of the magnitude
  int x;               // the magnitude is 0.digits × 10^x
};

PrintfDigits PrintfDigitsOf(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.17e", std::fabs(value));
  PrintfDigits result{"", std::atoi(std::strchr(text, 'e') + 1) + 1};
  for (const char* c = text; *c != 'e'; ++c) {
    if (*c >= '0' && *c <= '9') result.digits += *c;
  }
  return result;
}

// The first `count` digits (0 to 18), half up at the next one; a carry out
// of the first digit makes the result one digit longer.
std::string RoundedHalfUp(const std::string& digits, int count) {
  std::string kept = digits.substr(0, static_cast<size_t>(count));
  if (static_cast<size_t>(count) < digits.size() && digits[static_cast<size_t>(count)] >= '5') {
    int i = count - 1;
    while (i >= 0 && kept[static_cast<size_t>(i)] == '9') kept[static_cast<size_t>(i--)] = '0';
    if (i < 0) {
      kept.insert(0, "1");
    } else {
      ++kept[static_cast<size_t>(i)];
    }
  }
  return kept;
}

// 18 significant digits, then the half-up rule at the kept length.
std::string ReferenceFixedMax18(double value) {
  auto [digits, x] = PrintfDigitsOf(value);
  const int k = std::min(x + 18, 18);
  std::string kept = RoundedHalfUp(digits, k);
  if (kept.size() > static_cast<size_t>(k)) ++x;
  while (!kept.empty() && kept.back() == '0') kept.pop_back();
  std::string out;
  if (x <= 0) {
    out = "0." + std::string(static_cast<size_t>(-x), '0') + kept;
  } else {
    kept.resize(std::max(kept.size(), static_cast<size_t>(x)), '0');
    out = kept.substr(0, static_cast<size_t>(x));
    if (kept.size() > static_cast<size_t>(x)) out += "." + kept.substr(static_cast<size_t>(x));
  }
  return out;
}

TEST(NumberText, DigitsAgreeWithExactPrintfOverManyValues) {
  std::mt19937_64 random(20261215);
  std::uniform_real_distribution<double> exponent(-6, 18);
  for (int i = 0; i < 200000; ++i) {
    double value = std::pow(10.0, exponent(random)) * (1 + static_cast<double>(random() % 1000) / 1000);
    if (i % 2 == 0) value = static_cast<float>(value);  // most printed values are singles
    if (value >= 1e18) continue;
    SCOPED_TRACE(testing::Message() << std::hexfloat << value);
    ASSERT_EQ(FormatFixedMax(value, 18, '.'), ReferenceFixedMax18(value));
  }
  // Ties at the 18th digit go to even, as in printf.
  for (double tie : {0.5, 1.5, 1234567890123456.5, 9.5, 0.000244140625, 999999999999999999.0 / 1e18}) {
    SCOPED_TRACE(tie);
    EXPECT_EQ(FormatFixedMax(tie, 18, '.'), ReferenceFixedMax18(tie));
  }
}

// The fixed patterns from the same printf digits: half up at the kept
// length, then exactly `decimals` decimals; a value that rounds to nothing
// shows no sign.
std::string ReferenceFixed(double value, int decimals) {
  const auto [digits, x] = PrintfDigitsOf(value);
  const int k = std::min(x + decimals, 18);
  // The kept digits as a whole number of units of 10^-decimals.
  std::string kept = k >= 0 ? RoundedHalfUp(digits, k) : "";
  if (kept.empty()) kept = "0";
  kept += std::string(static_cast<size_t>(decimals - (k - x)), '0');
  if (kept.size() <= static_cast<size_t>(decimals)) kept.insert(0, static_cast<size_t>(decimals) + 1 - kept.size(), '0');
  const size_t point = kept.size() - static_cast<size_t>(decimals);
  const size_t lead = std::min(kept.find_first_not_of('0'), point - 1);
  std::string out = kept.substr(lead, point - lead);
  if (decimals > 0) out += "." + kept.substr(point);
  const bool zero = kept.find_first_not_of('0') == std::string::npos;
  return (value < 0 && !zero ? "-" : "") + out;
}

TEST(NumberText, FixedPatternsAgreeWithExactPrintfOverManyValues) {
  std::mt19937_64 random(20261216);
  std::uniform_real_distribution<double> exponent(-6, 18);
  for (int i = 0; i < 200000; ++i) {
    double value = std::pow(10.0, exponent(random)) * (1 + static_cast<double>(random() % 1000) / 1000);
    if (i % 2 == 0) value = static_cast<float>(value);  // most printed values are singles
    if (i % 3 == 0) value = -value;
    if (std::fabs(value) >= 1e18) continue;
    SCOPED_TRACE(testing::Message() << std::hexfloat << value);
    ASSERT_EQ(FormatFixed16(value, '.'), ReferenceFixed(value, 16));
    ASSERT_EQ(FormatFixed0(value, '.'), ReferenceFixed(value, 0));
  }
  // Halves at the kept length round up; nines carry into a new digit.
  for (double edge : {0.5, 2.5, -0.5, 0.49999999999999994, 9.99999999999999999e16, 0.99999999999999999,
                      0.00009999999999999999, 1.00000000000000005e-4, 999999999999999999.0 / 1e18, 0.00005, 1.5,
                      -7.5, 123456.5, 2147483647.5, -2147483647.5, 2147483648.5}) {
    SCOPED_TRACE(testing::Message() << std::hexfloat << edge);
    EXPECT_EQ(FormatFixed16(edge, '.'), ReferenceFixed(edge, 16));
    EXPECT_EQ(FormatFixed0(edge, '.'), ReferenceFixed(edge, 0));
  }
}

// The general pattern from the same printf digits: 15 significant digits
// half up, trailing zeros dropped, without an exponent from 1E-4 to below
// 1E15.
std::string ReferenceGeneral(double value) {
  auto [digits, x] = PrintfDigitsOf(value);
  std::string kept = RoundedHalfUp(digits, 15);
  if (kept.size() > 15) ++x;
  while (kept.size() > 1 && kept.back() == '0') kept.pop_back();
  std::string out = value < 0 ? "-" : "";
  if (x < -3 || x > 15) {
    out += kept.substr(0, 1);
    if (kept.size() > 1) out += "." + kept.substr(1);
    return out + "E" + std::to_string(x - 1);
  }
  if (x <= 0) return out + "0." + std::string(static_cast<size_t>(-x), '0') + kept;
  if (kept.size() <= static_cast<size_t>(x)) return out + kept + std::string(static_cast<size_t>(x) - kept.size(), '0');
  return out + kept.substr(0, static_cast<size_t>(x)) + "." + kept.substr(static_cast<size_t>(x));
}

TEST(NumberText, GeneralPatternAgreesWithExactPrintfOverManyValues) {
  std::mt19937_64 random(20261218);
  std::uniform_real_distribution<double> exponent(-6, 18);
  for (int i = 0; i < 200000; ++i) {
    double value = std::pow(10.0, exponent(random)) * (1 + static_cast<double>(random() % 1000) / 1000);
    if (i % 2 == 0) value = static_cast<float>(value);  // the trend values are singles
    if (i % 3 == 0) value = -value;
    if (i % 5 == 0) value = std::round(value);  // whole numbers end in zeros
    if (value == 0) continue;
    SCOPED_TRACE(testing::Message() << std::hexfloat << value);
    ASSERT_EQ(FormatGeneral(value, '.'), ReferenceGeneral(value));
  }
  // Nines carry into a new digit, once into the exponent form.
  for (double edge : {0.99999999999999995, 999999999999999.5, 9999999999999999.0, 0.000099999999999999995,
                      0.0001, 123456789012345.5}) {
    SCOPED_TRACE(testing::Message() << std::hexfloat << edge);
    EXPECT_EQ(FormatGeneral(edge, '.'), ReferenceGeneral(edge));
  }
}

std::string ScientificInWidth(long double value, size_t width, char decimal) {
  char text[kNumberTextCapacity];
  return std::string(text, FormatScientificInWidth(value, width, decimal, text));
}

TEST(NumberText, ScientificInWidthKeepsTheDigitsThatFit) {
  struct Row {
    const char* name;
    long double value;
    size_t width;
    char decimal;
    const char* text;
  };
  const Row rows[] = {
      {"coefficient", 316227.766016838L, 5, '.', "3.2E5"},
      {"coefficientComma", 316227.766016838L, 5, ',', "3,2E5"},
      {"allFifteenDigits", 1234567.891234567L, 30, '.', "1.23456789123457E6"},
      {"negative", -6501623654912, 13, '.', "-6.5016237E12"},
      {"oneDigitNoSeparator", 12345, 3, '.', "1E4"},
      {"trailingZerosDropped", 1.50001e20, 8, '.', "1.5E20"},
      // Rounding carries into a new digit and a longer exponent.
      {"carryIntoNewDigit", 999999999999000, 13, '.', "1E15"},
      {"carryIntoLongerExponent", 9.96e99, 5, '.', "1E100"},
      // Halves judged on the 18-digit string 194327748425000000, not on the
      // value just below it.
      {"halfOnTheEighteenDigits", 1943277484249999998976.0L, 15, '.', "1.9432774843E21"},
      {"negativeExponent", 0.0000123456789L, 8, '.', "1.235E-5"},
      {"threeDigitExponent", 1.5e300, 7, '.', "1.5E300"},
      {"threeDigitExponentOneDigit", 1.5e300, 6, '.', "2E300"},
      {"negativeThreeDigitExponent", -1.25e-300L, 9, ',', "-1,3E-300"},
      {"fourDigitExponent", 3.3e4000L, 6, '.', "3E4000"},
      {"negativeFourDigitExponent", -3.25e-4000L, 11, '.', "-3.25E-4000"},
      {"negativeFourDigitExponentRounded", -3.25e-4000L, 10, '.', "-3.3E-4000"},
      {"negativeFourDigitExponentOneDigit", -3.25e-4000L, 9, '.', "-3E-4000"},
      {"zero", 0, 3, '.', "0"},
      {"negativeZero", -0.0L, 1, '.', "0"},
      // Not even one digit fits: nothing is written.
      {"tooNarrow", 12345, 2, '.', ""},
      {"tooNarrowForTheExponent", -3.25e-4000L, 7, '.', ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(ScientificInWidth(row.value, row.width, row.decimal), row.text);
  }
}

TEST(NumberText, ParsesTheNumberGrammar) {
  struct Row {
    const char* text;
    long double value;
  };
  const Row rows[] = {
      {"2.6", 2.6L},   {"  -2.6  ", -2.6L}, {"+3", 3},      {"1E", 1},          {"1e+2", 100},
      {"1E-2", 0.01L}, {".", 0},            {"-.5", -0.5L}, {"5.", 5},          {"007", 7},
      {"1e400", 1e400L}, {"1e-5000", 0},    {"123456.5", 123456.5L},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(ParseNumber(row.text, '.'), row.value);
  }
  EXPECT_TRUE(std::signbit(ParseNumber("-0", '.')));
}

// Plain decimal texts take a quicker path than strtold; it must give the
// very extended value strtold gives, over millions of texts: up to 19
// significant digits, where the quick path works, and beyond, where it must
// step aside; zeros in front, the separator anywhere or nowhere.
TEST(NumberText, PlainDecimalsAgreeWithStrtoldOverMillionsOfTexts) {
  const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  ASSERT_NE(c, static_cast<locale_t>(0));
  std::mt19937_64 random(20261217);
  const auto below = [&random](unsigned n) { return static_cast<size_t>(random() % n); };
  for (int i = 0; i < 3000000; ++i) {
    std::string digits(below(6) == 0 ? below(12) : 0, '0');
    const size_t significant = 1 + below(22);
    for (size_t d = 0; d < significant; ++d) digits += static_cast<char>('0' + below(10));
    const size_t point = below(static_cast<unsigned>(digits.size()) + 2);  // past the end: no separator
    std::string text = below(3) == 0 ? "-" : (below(8) == 0 ? "+" : "");
    text += digits.substr(0, point);
    if (point <= digits.size()) text += "." + digits.substr(point);
    const long double expected = strtold_l(text.c_str(), nullptr, c);
    const char separator = i % 2 == 0 ? '.' : ',';
    std::replace(text.begin(), text.end(), '.', separator);
    const long double parsed = ParseNumber(text, separator);
    if (parsed != expected || std::signbit(parsed) != std::signbit(expected)) {
      FAIL() << text << ": " << std::hexfloat << parsed << " where strtold gives " << expected;
    }
  }
  freelocale(c);
}

TEST(NumberText, RefusesAnythingElseWithTheTextInTheMessage) {
  const char* const refused[] = {"",    " ",    "-",   "+e",  "E5",  "1,5",   "1 000",  "\t1", "1\t",
                                 "abc", "1.2.3", "1e5000", "1e+-3", "0x10", "--1", "1e2.5", "nan", "inf"};
  for (const char* text : refused) {
    SCOPED_TRACE(text);
    EXPECT_THAT([text] { ParseNumber(text, '.'); },
                ThrowsMessage<Error>(StrEq("'" + std::string(text) + "' is not a valid floating point value")));
  }
  // Cell texts are Windows-1251; messages are UTF-8.
  EXPECT_THAT([] { ParseNumber("\xE4\xE0", '.'); },
              ThrowsMessage<Error>(StrEq("'да' is not a valid floating point value")));
}

std::string Repeated(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

// A message quotes at most the text's first 64 characters, "…" after them when
// there were more, and shows each NUL as "\0": a message box must not get a
// million characters, nor a message end at a NUL on its way through what().
TEST(NumberText, MessagesQuoteTheTextShortAndWhole) {
  struct Row {
    const char* name;
    std::string text;
    std::string quoted;  // UTF-8
  };
  const Row rows[] = {
      {"wholeLineInTheMessage", std::string(1 << 20, '\x82'), Repeated("\u201A", 64) + "\u2026"},
      {"sixtyFourCharactersWhole", std::string(64, 'a'), std::string(64, 'a')},
      {"sixtyFiveCharactersCut", std::string(65, 'a'), std::string(64, 'a') + "\u2026"},
      {"cyrillicCountsByCharacter", std::string(65, '\xE4'), Repeated("д", 64) + "\u2026"},
      {"nulCutsTheMessage", std::string("2\0", 2), "2\\0"},
      {"nulsCountAsOneCharacter", std::string(65, '\0'), Repeated("\\0", 64) + "\u2026"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_THAT([&row] { ParseNumber(row.text, '.'); },
                ThrowsMessage<Error>(StrEq("'" + row.quoted + "' is not a valid floating point value")));
    EXPECT_THAT([&row] { ParseInteger(row.text); },
                ThrowsMessage<Error>(StrEq("'" + row.quoted + "' is not a valid integer value")));
  }
}

TEST(NumberText, ParsesIntegersAsCountLinesAre) {
  struct Row {
    const char* text;
    std::int32_t value;
  };
  const Row rows[] = {{"3", 3},          {" 3", 3},           {"+5", 5},
                      {"-2", -2},        {"0", 0},            {"$10", 16},
                      {"x1F", 31},       {"X1f", 31},         {"0x10", 16},
                      {"0X10", 16},      {"$FFFFFFFF", -1},   {"$80000000", INT32_MIN},
                      {"2147483647", INT32_MAX}, {"-2147483648", INT32_MIN}, {"00000000000000000012", 12}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(ParseInteger(row.text), row.value);
  }
  const char* const refused[] = {"", "3 ", " ", "+", "$", "0x", "-$5", "$100000000", "2147483648", "-2147483649",
                                 "1.0", "1e3", "\t3", "3\r"};
  for (const char* text : refused) {
    SCOPED_TRACE(text);
    EXPECT_THAT([text] { ParseInteger(text); },
                ThrowsMessage<Error>(StrEq("'" + std::string(text) + "' is not a valid integer value")));
  }
}

TEST(NumberText, SeparatorCandidates) {
  EXPECT_TRUE(IsUsableDecimalSeparator(U','));
  EXPECT_TRUE(IsUsableDecimalSeparator(U'.'));
  EXPECT_TRUE(IsUsableDecimalSeparator(U'ю'));
  for (char32_t refused : {U'0', U'9', U'+', U'-', U'E', U'e', U' ', U'\u4E2D', U'\u202F'}) {
    EXPECT_FALSE(IsUsableDecimalSeparator(refused)) << static_cast<unsigned>(refused);
  }
}

}  // namespace
}  // namespace vega
