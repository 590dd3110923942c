#include "cli/options.h"

#include <gtest/gtest.h>

namespace cli {
namespace {

// The arguments are refused with `error`.
void ExpectRefused(const std::vector<std::string>& args, const char* error) {
  try {
    ParseOptions(args);
    ADD_FAILURE() << "accepted";
  } catch (const UsageError& refusal) {
    EXPECT_STREQ(refusal.what(), error);
  }
}

// The limits of the counts are the table's: the usage text says them, and
// the refusals name them.
TEST(Options, CountsAreHeldToTheTablesLimits) {
  struct Case {
    std::vector<std::string> args;
    const char* error;  // nullptr: accepted
  };
  const Case cases[] = {
      {{"--lead", "1", "t.tdt"}, nullptr},
      {{"--lead", "50", "t.tdt"}, nullptr},
      {{"--rows=600", "t.tdt"}, nullptr},
      {{"--lead", "51", "t.tdt"}, "--lead: not within 1 to 50: '51'"},
      {{"--lead=0", "t.tdt"}, "--lead: not within 1 to 50: '0'"},
      {{"--rows", "601", "t.tdt"}, "--rows: not within 1 to 600: '601'"},
      {{"--rows", "$259", "t.tdt"}, "--rows: not within 1 to 600: '$259'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.front() + " " + c.args[1]);
    if (c.error == nullptr) {
      EXPECT_NO_THROW(ParseOptions(c.args));
    } else {
      ExpectRefused(c.args, c.error);
    }
  }
  EXPECT_NE(Usage().find("--lead L           lead period, 1 to 50 (default 2)\n"), std::string::npos);
  EXPECT_NE(Usage().find("--rows N           number of observations N, 1 to 600 (default: the file's)\n"),
            std::string::npos);
}

// --level goes with --analysis, and --analysis does not go with
// --forecast-list; --json takes the analysis beside each series.
TEST(Options, AnalysisAndItsLevel) {
  struct Case {
    std::vector<std::string> args;
    const char* error;  // nullptr: accepted
    int level;          // the level taken, 0 for none given
  };
  const Case cases[] = {
      {{"--analysis", "t.tdt"}, nullptr, 0},
      {{"--analysis", "--level", "90", "t.tdt"}, nullptr, 90},
      {{"--level=99", "--analysis", "--json", "t.tdt"}, nullptr, 99},
      {{"--level", "95", "t.tdt"}, "--level: only with --analysis", 0},
      {{"--analysis", "--level", "80", "t.tdt"}, "--level: 90, 95 or 99, not '80'", 0},
      {{"--analysis", "--level", "95 %", "t.tdt"}, "--level: 90, 95 or 99, not '95 %'", 0},
      {{"--analysis", "--forecast-list", "t.tdt"}, "only one of --analysis and --forecast-list", 0},
      {{"--forecast-list", "--analysis", "t.tdt"}, "only one of --analysis and --forecast-list", 0},
      {{"--analysis", "--analysis", "t.tdt"}, "--analysis: given twice", 0},
      {{"--analysis=yes", "t.tdt"}, "--analysis: takes no value", 0},
      {{"--analysis", "--level", "90", "--level", "90", "t.tdt"}, "--level: given twice", 0},
  };
  for (const Case& c : cases) {
    std::string trace;
    for (const std::string& arg : c.args) trace += arg + " ";
    SCOPED_TRACE(trace);
    if (c.error == nullptr) {
      const Options options = ParseOptions(c.args);
      EXPECT_TRUE(options.analysis);
      EXPECT_EQ(options.level.value_or(0), c.level);
    } else {
      ExpectRefused(c.args, c.error);
    }
  }
  EXPECT_NE(Usage().find("--level P          the analysis' confidence level: 90, 95 or 99 (default 95)\n"),
            std::string::npos);
}

// --transpose is a flag, given once, with any output.
TEST(Options, Transpose) {
  EXPECT_FALSE(ParseOptions({"t.csv"}).transpose);
  EXPECT_TRUE(ParseOptions({"--transpose", "--json", "t.csv"}).transpose);
  EXPECT_TRUE(ParseOptions({"t.csv", "--transpose"}).transpose);
  ExpectRefused({"--transpose", "--transpose", "t.csv"}, "--transpose: given twice");
  ExpectRefused({"--transpose=1", "t.csv"}, "--transpose: takes no value");
  EXPECT_EQ(ParseOptions({"--", "--transpose"}).files, std::vector<std::string>{"--transpose"});
}

// The sheet is kept as given, a number or a name, and asked for once; which
// sheets there are only the file tells.
TEST(Options, Sheet) {
  struct Case {
    std::vector<std::string> args;
    const char* error;  // nullptr: taken
    const char* sheet;
  };
  const Case cases[] = {
      {{"--sheet", "2", "b.xlsx"}, nullptr, "2"},
      {{"--sheet=Лист 1", "b.ods"}, nullptr, "Лист 1"},
      {{"--sheet", "", "b.ods"}, nullptr, ""},
      {{"--sheet", "1", "--sheet", "2", "b.xlsx"}, "--sheet: given twice", nullptr},
      {{"b.xlsx", "--sheet"}, "--sheet: missing value", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.front());
    if (c.error == nullptr) {
      const Options options = ParseOptions(c.args);
      ASSERT_TRUE(options.sheet.has_value());
      EXPECT_EQ(*options.sheet, c.sheet);
    } else {
      ExpectRefused(c.args, c.error);
    }
  }
  EXPECT_FALSE(ParseOptions({"b.xlsx"}).sheet.has_value());
}

}  // namespace
}  // namespace cli
