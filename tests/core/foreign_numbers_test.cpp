#include "core/foreign_numbers.h"

#include <gtest/gtest.h>

namespace vega {
namespace {

using Rows = std::vector<std::vector<std::string>>;

struct AdoptRow {
  const char* name;
  char decimal;
  Rows given;
  Rows stored;
};

const AdoptRow kAdoptRows[] = {
    {"commaIntoPointTable", '.', {{"1,5", "2"}, {"-3,25E2"}}, {{"1.5", "2"}, {"-3.25E2"}}},
    {"pointIntoCommaTable", ',', {{"1.5"}, {".5", "7."}}, {{"1,5"}, {",5", "7,"}}},
    // Read as a decimal separator, not as thousands grouping.
    {"thousandsLookalike", '.', {{"1,234"}}, {{"1.234"}}},
    {"ownSeparatorAnywhereKeepsAll", '.', {{"1,5", "2.5"}}, {{"1,5", "2.5"}}},
    {"ownSeparatorInTextKeepsAll", ',', {{"1.5", "a,b"}}, {{"1.5", "a,b"}}},
    {"textsThatAreNoNumbersStay", '.', {{"1,5", "a,b", "1,2,3", "1,5 kg"}}, {{"1.5", "a,b", "1,2,3", "1,5 kg"}}},
    {"noSeparatorAtAll", '.', {{"12", "Y1", ""}}, {{"12", "Y1", ""}}},
    {"blanksAroundANumber", '.', {{" 1,5 "}}, {{" 1.5 "}}},
    {"separatorOfItsOwn", '\xFE', {{"1,5", "2.5"}}, {{"1\xFE" "5", "2\xFE" "5"}}},
    {"emptyBlock", '.', {}, {}},
};

TEST(ForeignNumbers, AdoptsTheTablesSeparatorForTheWholeBlock) {
  for (const AdoptRow& row : kAdoptRows) {
    SCOPED_TRACE(row.name);
    Rows rows = row.given;
    AdoptDecimalSeparator(rows, row.decimal);
    EXPECT_EQ(rows, row.stored);
  }
}

}  // namespace
}  // namespace vega
