/*
 * Checks how input arguments become output names and how progress text fits a terminal. Both parts
 * are table-driven: a struct array pairs each input with the exact text expected, and SCOPED_TRACE
 * names the failing row.
 */
#include "cli/output_names.h"

#include <gtest/gtest.h>

#include "cli/progress_line.h"

namespace cli {
namespace {

TEST(OutputNames, TheFilesNameWithoutFolderAndLastExtension) {
  struct Case {
    const char* argument;
    const char* name;
  };
  // Trailing slashes go before the last component is taken, so "dir//" gives "dir". Only a bare
  // "-" means standard input; "./-" is a file of that name.
  const Case cases[] = {
      {"a.csv", "a"},
      {"a.b.csv", "a.b"},
      {"dir/sub/Выпуск.TDT", "Выпуск"},
      {"/abs/x", "x"},
      {"dir.d/noext", "noext"},
      // A leading dot starts no extension, as in a hidden file's name.
      {".tdt", ".tdt"},
      {"dir/..a.csv", "..a"},
      {"a.", "a"},
      {"dir/", "dir"},
      {"dir//", "dir"},
      {"/", ""},
      {"..", ".."},
      {"-", "stdin"},
      {"./-", "-"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argument);
    EXPECT_EQ(OutputName(c.argument), c.name);
  }
}

TEST(OutputNames, PathsInTheFolderAndTheFirstClash) {
  // The "-" argument takes part as "stdin" like any other name.
  EXPECT_EQ(OutputPaths("out", {"a.csv", "b/b.tdt", "-"}, Output::kJson),
            (std::vector<std::string>{"out/a.json", "out/b.json", "out/stdin.json"}));
  EXPECT_EQ(OutputPaths("out/", {"a.csv"}, Output::kForecastList), (std::vector<std::string>{"out/a.txt"}));
  try {
    // Two pairs clash here; the one reported is the pair completed first, at the third argument,
    // before "a.tdt" is reached.
    OutputPaths("out", {"a.csv", "b.csv", "x/b.tdt", "a.tdt"}, Output::kReport);
    ADD_FAILURE() << "accepted";
  } catch (const UsageError& error) {
    EXPECT_STREQ(error.what(), "--output-dir: 'b.csv' and 'x/b.tdt' both write 'b.txt'");
  }
}

TEST(ProgressLine, CountedNamedAndCutToTheTerminal) {
  struct Case {
    size_t number, total;
    const char* name;
    size_t columns;
    const char* text;
  };
  // The text stays one short of the columns: 12 leave 11 characters, 8 of counter and 3 of name,
  // counted as characters and not bytes.
  const Case cases[] = {
      {340, 1000, "выпуск", 80, "[ 340/1000] выпуск"},
      {1000, 1000, "a", 80, "[1000/1000] a"},
      {7, 21, "abcdefghij", 12, "[ 7/21] abc"},
      {7, 21, "жжжжжж", 12, "[ 7/21] жжж"},
      {7, 21, "abc", 5, "[ 7/"},
      // Escapes, C1 controls and malformed bytes cannot reach the terminal.
      {1, 21, "\x1b[2J\t\xc2\x9b\xff\xef\xbf\xbd", 80, "[ 1/21] ?[2J???\xef\xbf\xbd"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ProgressText(c.number, c.total, c.name, c.columns), c.text);
  }
}

}  // namespace
}  // namespace cli
