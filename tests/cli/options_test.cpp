#include "cli/options.h"

#include <gtest/gtest.h>

namespace cli {
namespace {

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
      try {
        ParseOptions(c.args);
        ADD_FAILURE() << "accepted";
      } catch (const UsageError& error) {
        EXPECT_STREQ(error.what(), c.error);
      }
    }
  }
  EXPECT_NE(Usage().find("--lead L           lead period, 1 to 50 (default 2)\n"), std::string::npos);
  EXPECT_NE(Usage().find("--rows N           number of observations N, 1 to 600 (default: the file's)\n"),
            std::string::npos);
}

}  // namespace
}  // namespace cli
