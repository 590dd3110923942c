#include "core/foreign_numbers.h"

#include <gtest/gtest.h>

namespace vega {
namespace {

using Rows = TextBlock;

struct AdoptRow {
  const char* name;
  char decimal;
  Rows given;   // UTF-8
  Rows stored;  // Windows-1251
};

const AdoptRow kAdoptRows[] = {
    {"commaIntoPointTable", '.', {{"1,5", "2"}, {"-3,25E2"}}, {{"1.5", "2"}, {"-3.25E2"}}},
    {"pointIntoCommaTable", ',', {{"1.5"}, {".5", "7."}}, {{"1,5"}, {",5", "7,"}}},
    // Read as a decimal separator, not as thousands grouping.
    {"thousandsLookalike", '.', {{"1,234"}}, {{"1.234"}}},
    {"ownSeparatorAnywhereKeepsAll", '.', {{"1,5", "2.5"}}, {{"1,5", "2.5"}}},
    // Texts that are no numbers have no say: a label "янв. 2013" beside
    // numbers with decimal commas.
    {"ownSeparatorInTextHasNoSay", ',', {{"1.5", "a,b"}}, {{"1,5", "a,b"}}},
    {"ownSeparatorInALabel", '.', {{"янв. 2013", "1,5"}}, {{"\xFF\xED\xE2. 2013", "1.5"}}},
    {"textsThatAreNoNumbersStay", '.', {{"1,5", "a,b", "1,2,3", "1,5 kg"}}, {{"1.5", "a,b", "1,2,3", "1,5 kg"}}},
    {"noSeparatorAtAll", '.', {{"12", "Y1", ""}}, {{"12", "Y1", ""}}},
    {"blanksAroundANumber", '.', {{" 1,5 "}}, {{" 1.5 "}}},
    {"separatorOfItsOwn", '\xFE', {{"1,5", "2.5"}}, {{"1\xFE" "5", "2\xFE" "5"}}},
    {"emptyBlock", '.', {}, {}},
    // Grouped numbers as spreadsheets show them: blank, no-break space and
    // narrow no-break space, with the table's separator whatever else the
    // block holds.
    {"groupedWithNoBreakSpaces", ',', {{"1\u00A0512,30", "12\u202F345\u202F678"}}, {{"1512,30", "12345678"}}},
    {"groupedIntoAPointTable", '.', {{"1 512,30", "-2 000"}}, {{"1512.30", "-2000"}}},
    {"groupedBesideOwnSeparator", '.', {{"1 512,30", "2.5", "3,5"}}, {{"1512.30", "2.5", "3,5"}}},
    {"groupedTakesTheOthersAlong", '.', {{"1 512,30", "3,5"}}, {{"1512.30", "3.5"}}},
    {"groupedWithPoint", ',', {{"1 512.3", "+7 000"}}, {{"1512,3", "7000"}}},
    {"blanksAroundAGroupedNumber", ',', {{" 1 512 "}}, {{"1512"}}},
    // Not grouped: a group of other than three digits, four leading digits,
    // a second separator, an exponent, letters.
    {"notGrouped", ',',
     {{"1 51", "1 5120", "1234 567", "1 512,3,4", "1 512E3", "1 512 руб.", "2012 2013", "1  512"}},
     {{"1 51", "1 5120", "1234 567", "1 512,3,4", "1 512E3", "1 512 \xF0\xF3\xE1.", "2012 2013", "1  512"}}},
    // U+2212 becomes "-" where the text then reads as a number.
    {"minusSign", ',', {{"\u22125", "\u22122.5", "1E\u22123"}}, {{"-5", "-2,5", "1E-3"}}},
    {"minusSignGrouped", ',', {{"\u22121\u00A0512,3", "\u22122.5"}}, {{"-1512,3", "-2.5"}}},
    {"minusSignInText", '.', {{"\u2212x", "a\u2212b"}}, {{"?x", "a?b"}}},
    // Cyrillic texts come out in the code page.
    {"textConverted", '.', {{"Выпуск"}}, {{"\xC2\xFB\xEF\xF3\xF1\xEA"}}},
};

TEST(ForeignNumbers, AdoptsTheTablesConventionsForTheWholeBlock) {
  for (const AdoptRow& row : kAdoptRows) {
    SCOPED_TRACE(row.name);
    Rows rows = row.given;
    AdoptForeignTexts(rows, row.decimal);
    EXPECT_EQ(rows, row.stored);
  }
}

TEST(ForeignNumbers, Windows1251TextsGroupWithBlankAndNoBreakSpace) {
  const std::pair<std::string, std::string> cases[] = {
      {"1\xA0" "512,30", "1512,30"}, {"1 512", "1512"}, {"-12 345.5", "-12345.5"},
      {"1 51", "1 51"},              {"x 512", "x 512"}, {"", ""},
  };
  for (const auto& [given, plain] : cases) {
    SCOPED_TRACE(given);
    std::string text = given;
    EXPECT_EQ(PlainSpreadsheetNumberCp1251(text) == ForeignNumber::kGrouped, given != plain);
    EXPECT_EQ(text, plain);
  }
}

}  // namespace
}  // namespace vega
