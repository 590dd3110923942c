// The labels of the positions: a data row's own text, and past the table the
// continuation of its last three labels, or the positions' numbers.
#include "core/position_labels.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/cp1251.h"

namespace vega {
namespace {

// One row of the table behind the Patterns test. The texts stay UTF-8 here and are converted when
// the row runs. The length of `continued` decides how many positions past the data are asked for,
// so a row with one entry there checks just the next label.
struct LabelCase {
  const char* name;
  std::vector<const char*> given;  // UTF-8, the data rows' labels
  std::vector<const char*> continued;  // the labels of the next positions
};

// A row with no pattern expects the positions' own numbers, counted from 1 over the given labels
// too: three given labels make the first fallback "4", two make it "3". In "step found on the last
// three only" the labels 4, 6, 8 lead to "10", where the fallback after five labels would be "6",
// so the two outcomes can't be confused.
const LabelCase kCases[] = {
    // Integers in a constant step.
    {"years", {"2010", "2011", "2012", "2013"}, {"2014", "2015", "2016"}},
    {"every fifth year", {"1990", "1995", "2000"}, {"2005", "2010"}},
    {"positions", {"1", "2", "3"}, {"4", "5"}},
    {"falling", {"2023", "2022", "2021"}, {"2020", "2019"}},
    {"through zero", {"2", "1", "0"}, {"-1", "-2"}},
    {"negative", {"-30", "-20", "-10"}, {"0", "10"}},
    {"zero-padded", {"007", "008", "009"}, {"010", "011"}},
    {"step found on the last three only", {"1", "2", "4", "6", "8"}, {"10"}},
    {"no step", {"5", "5", "5"}, {"4", "5"}},
    {"two labels", {"2012", "2013"}, {"3", "4"}},
    {"uneven steps", {"1", "2", "4"}, {"4", "5"}},
    {"signs and spaces are no integers", {"+1", " 2", "3"}, {"4"}},
    {"decimal numbers", {"1,5", "2,5", "3,5"}, {"4"}},
    // A year and a quarter.
    {"Q after the year", {"2012 Q2", "2012 Q3", "2012 Q4"}, {"2013 Q1", "2013 Q2"}},
    {"кв. after the year", {"2012 кв. 3", "2012 кв. 4", "2013 кв. 1"}, {"2013 кв. 2"}},
    {"Roman before the year", {"II кв. 2012", "III кв. 2012", "IV кв. 2012"}, {"I кв. 2013", "II кв. 2013"}},
    {"digit before the year", {"3 кв. 2012", "4 кв. 2012", "1 кв. 2013"}, {"2 кв. 2013", "3 кв. 2013"}},
    {"joined with a dash", {"2012-Q3", "2012-Q4", "2013-Q1"}, {"2013-Q2"}},
    {"quarter without a pad", {"2012.1", "2012.2", "2012.3"}, {"2012.4", "2013.1"}},
    {"a quarter past four", {"2012 III", "2012 IV", "2012 V"}, {"4"}},
    {"a year not growing", {"2012 Q3", "2012 Q4", "2012 Q1"}, {"4"}},
    {"the fixed text changing", {"2012 Q2", "2012 Q3", "2012 q4"}, {"4"}},
    {"a two-digit year", {"12 Q2", "12 Q3", "12 Q4"}, {"4"}},
    // A year and a month.
    {"ISO months", {"2012-10", "2012-11", "2012-12"}, {"2013-01", "2013-02"}},
    {"zero-padded month, not a quarter", {"2012-01", "2012-02", "2012-03"}, {"2012-04", "2012-05"}},
    {"month first", {"11.2012", "12.2012", "01.2013"}, {"02.2013"}},
    {"months without a pad", {"2012-8", "2012-9", "2012-10"}, {"2012-11", "2012-12", "2013-1"}},
    {"three letters", {"окт 2012", "ноя 2012", "дек 2012"}, {"янв 2013", "фев 2013"}},
    {"full names", {"март 2012", "апрель 2012", "май 2012"}, {"июнь 2012", "июль 2012"}},
    {"capitalised", {"Октябрь 2012", "Ноябрь 2012", "Декабрь 2012"}, {"Январь 2013"}},
    {"capitals", {"ОКТ 2012", "НОЯ 2012", "ДЕК 2012"}, {"ЯНВ 2013"}},
    {"short names through May", {"апр 2012", "май 2012", "июн 2012"}, {"июл 2012"}},
    {"full names through May", {"апрель 2012", "май 2012", "июнь 2012"}, {"июль 2012"}},
    {"mixed forms", {"апр 2012", "май 2012", "июнь 2012"}, {"4"}},
    {"a month skipped", {"янв 2012", "мар 2012", "апр 2012"}, {"4"}},
    // No pattern: the positions' numbers.
    {"letters", {"a", "b", "c"}, {"4", "5"}},
    {"a gap", {"2010", "", "2012"}, {"4"}},
    {"empty labels", {"", "", ""}, {"4", "5"}},
    {"mixed", {"2010", "2011 Q1", "март 2012"}, {"4"}},
    {"too long for a step", {"1000000000000000", "1000000000000001", "1000000000000002"}, {"4"}},
};

// The labels are compared as CP1251 bytes, so both the input and the expected texts go through
// this conversion; a Cyrillic literal left in UTF-8 would match neither the month names nor the
// result.
std::vector<std::string> Cp1251(const std::vector<const char*>& texts) {
  std::vector<std::string> converted;
  for (const char* text : texts) converted.push_back(Utf8ToCp1251(text));
  return converted;
}

TEST(PositionLabels, Patterns) {
  for (const LabelCase& row : kCases) {
    SCOPED_TRACE(row.name);
    const std::vector<std::string> given = Cp1251(row.given);
    // Starting from the given labels also checks that they come back unchanged ahead of the
    // continuation.
    std::vector<std::string> expected = given;
    for (const std::string& label : Cp1251(row.continued)) expected.push_back(label);
    // The number of positions is the given and continued labels together: "years" has 4 + 3, so 7
    // are asked for.
    EXPECT_EQ(ContinueLabels(given, static_cast<int>(expected.size())), expected);
  }
}

// The edges of the count: fewer positions than labels cuts the list, zero gives an empty one, and
// with no labels at all the numbers start at 1.
TEST(PositionLabels, FewerPositionsThanRows) {
  EXPECT_EQ(ContinueLabels({"2010", "2011", "2012"}, 2), (std::vector<std::string>{"2010", "2011"}));
  EXPECT_TRUE(ContinueLabels({"2010"}, 0).empty());
  EXPECT_EQ(ContinueLabels({}, 2), (std::vector<std::string>{"1", "2"}));
}

// The table's column t gives the labels; its header cell is none of them.
TEST(PositionLabels, FromTheTable) {
  DataTable years;
  years.SetColCount(2);
  // The row count includes the header row 0, so 15 rows hold 14 observations, labelled 2010 to
  // 2023 by the loop below.
  years.SetRowCount(15);
  for (int row = 1; row <= 14; ++row) years.SetCell(0, row, std::to_string(2009 + row));
  const std::vector<std::string> labels = PositionLabels(years, 17);
  // An assertion that stops the test, because front(), back() and labels[13] are undefined on a
  // shorter vector.
  ASSERT_EQ(labels.size(), 17u);
  EXPECT_EQ(labels.front(), "2010");
  // Index 13 is table row 14, as the header cell takes no place in the labels; the three positions
  // after it continue to 2026.
  EXPECT_EQ(labels[13], "2023");
  EXPECT_EQ(labels.back(), "2026");

  // A numbered table's labels are its positions.
  DataTable numbered;
  // No cell is set here: ApplyShape itself numbers column 0 from 1 to 5, and positions 6 and 7
  // continue it.
  numbered.ApplyShape(5, 1);
  EXPECT_EQ(PositionLabels(numbered, 7), (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7"}));
}

}  // namespace
}  // namespace vega
