/*
 * Fills lconv records by hand, so no installed locale is needed, and checks the decimal character
 * and grouping text that LocaleSeparatorsOf derives from each.
 */
#include "core/locale_separators.h"

#include <gtest/gtest.h>

namespace vega {
namespace {

TEST(LocaleSeparators, ComeFromTheConventionsGiven) {
  struct Case {
    const char* name;
    const char* decimalPoint;
    const char* thousands;
    // Group sizes as raw byte values, not digits: "\3\3" means groups of three.
    const char* grouping;
    char decimal;
    // A string, not a char: U+202F takes three bytes in UTF-8.
    const char* groupingText;
  };
  const Case cases[] = {
      {"C", ".", "", "", '.', ""},
      {"en_US", ".", ",", "\3\3", '.', ","},
      {"ru_RU", ",", "\u202F", "\3\3", ',', "\u202F"},
      // A separator without a grouping rule groups nothing.
      {"separatorWithoutGroups", ",", " ", "", ',', ""},
      // A decimal point that cannot be one byte of the tables is ".".
      {"twoCharacters", ",,", "", "", '.', ""},
      {"notWindows1251", "\u066B", "", "", '.', ""},
      {"digit", "5", "", "", '.', ""},
      {"missing", nullptr, nullptr, nullptr, '.', ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::lconv conventions{};
    // The lconv fields are non-const pointers, but these point at literals, so LocaleSeparatorsOf
    // must only read them.
    conventions.decimal_point = const_cast<char*>(c.decimalPoint);
    conventions.thousands_sep = const_cast<char*>(c.thousands);
    conventions.grouping = const_cast<char*>(c.grouping);
    const LocaleSeparators separators = LocaleSeparatorsOf(conventions);
    EXPECT_EQ(separators.decimal, c.decimal);
    EXPECT_EQ(separators.grouping, c.groupingText);
  }
}

}  // namespace
}  // namespace vega
