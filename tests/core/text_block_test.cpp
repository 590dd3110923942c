#include "core/text_block.h"

#include <algorithm>
#include <gtest/gtest.h>

#include "tests/core/allocation_counter.h"

namespace vega {
namespace {

struct SplitRow {
  const char* name;
  std::string_view text;
  TextBlock block;
};

const SplitRow kSplitRows[] = {
    {"emptyTextNoRow", "", {}},
    {"lineBreakAloneOneEmptyCell", "\n", {{""}}},
    {"noFinalBreak", "1\t2", {{"1", "2"}}},
    // A spreadsheet's copy: every row ends with CR LF, the last one included.
    {"spreadsheetRows", "1\t2\r\n3\t4\r\n", {{"1", "2"}, {"3", "4"}}},
    {"lineFeeds", "1\n2\n", {{"1"}, {"2"}}},
    {"loneCarriageReturns", "1\r2\r", {{"1"}, {"2"}}},
    {"mixedBreaks", "1\r\n2\n3\r4", {{"1"}, {"2"}, {"3"}, {"4"}}},
    // CR then LF is one break; LF then CR are two.
    {"lineFeedThenCarriageReturn", "1\n\r2", {{"1"}, {""}, {"2"}}},
    {"emptyLinesAreRows", "1\n\n3\n", {{"1"}, {""}, {"3"}}},
    {"emptyLastRowKept", "1\t2\n\t\n", {{"1", "2"}, {"", ""}}},
    {"onlyTheLastBreakIsDropped", "1\n\n", {{"1"}, {""}}},
    {"emptyCellsAtTheEdges", "\t1\t\n", {{"", "1", ""}}},
    {"rowsOfDifferentLengths", "1\t2\t3\n4\n", {{"1", "2", "3"}, {"4"}}},
    {"semicolonsWithoutTabs", "1,5;2,5\n3;4\n", {{"1,5", "2,5"}, {"3", "4"}}},
    // A tab anywhere makes the tabs the separators, for every row.
    {"tabWinsOverSemicolon", "a;b\n1\t2\n", {{"a;b"}, {"1", "2"}}},
    {"commasDoNotSplit", "1,2,3\n", {{"1,2,3"}}},
    {"blanksKept", " 1 \t x\n", {{" 1 ", " x"}}},
    {"codePageBytesKept", "\xD0\xFF\xE4\t\x98\n", {{"\xD0\xFF\xE4", "\x98"}}},
};

TEST(TextBlock, SplitsRowsAtLineBreaksAndCellsAtTabsOrSemicolons) {
  for (const SplitRow& row : kSplitRows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(SplitTextBlock(row.text), row.block);
  }
}

struct JoinRow {
  const char* name;
  TextBlock block;
  std::string text;
};

const JoinRow kJoinRows[] = {
    {"noRow", {}, ""},
    {"oneCell", {{"12,5"}}, "12,5\n"},
    {"block", {{"1", "2"}, {"3", "4"}}, "1\t2\n3\t4\n"},
    {"emptyCells", {{"", "1"}, {"", ""}}, "\t1\n\t\n"},
    {"textsAsTheyStand", {{" a;b ", "1,5"}}, " a;b \t1,5\n"},
};

TEST(TextBlock, JoinsCellsWithTabsAndEndsEveryRowWithALineFeed) {
  for (const JoinRow& row : kJoinRows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(JoinTextBlock(row.block), row.text);
  }
}

TEST(TextBlock, JoinedBlockSplitsBackToItself) {
  // Blocks the grid can copy: rectangles; a single empty cell and a last row
  // of empty cells are the ones a separator-only format would lose.
  const TextBlock blocks[] = {{{""}}, {{"1", ""}, {"", ""}}, {{"Y1", "Y2"}, {"1.5", "-2"}, {"", "x"}}};
  for (const TextBlock& block : blocks) {
    EXPECT_EQ(SplitTextBlock(JoinTextBlock(block)), block);
  }
}

// The count agrees with the split, for the code page's bytes and for the
// clipboard's UTF-16 alike, and makes nothing: a paste too large is refused
// before any of its cells exists.
TEST(TextBlock, MeasureCountsWhatTheSplitMakesWithoutMakingIt) {
  for (const SplitRow& row : kSplitRows) {
    SCOPED_TRACE(row.name);
    size_t longest = 0;
    for (const auto& cells : row.block) {
      for (const auto& cell : cells) longest = std::max(longest, cell.size());
    }
    const std::u16string utf16(row.text.begin(), row.text.end());  // ASCII and code page bytes alike, one unit each
    const std::size_t before = AllocatedBytes();
    const BlockShape shape = MeasureTextBlock(row.text);
    const BlockShape shape16 = MeasureTextBlock(std::u16string_view(utf16));
    EXPECT_EQ(AllocatedBytes(), before);
    for (const BlockShape& s : {shape, shape16}) {
      EXPECT_EQ(s.rows, static_cast<std::int64_t>(row.block.size()));
      EXPECT_EQ(s.width, BlockWidth(row.block));
      EXPECT_EQ(s.longestCell, static_cast<std::int64_t>(longest));
    }
  }
}

TEST(TextBlock, MeasureCountsASurrogatePairAsOneCharacter) {
  // U+1F600 twice, a lone low and a lone high surrogate: each a "?" once
  // converted.
  const std::u16string text = u"1\t\xD83D\xDE00\xD83D\xDE00\xDE00\xD83D\n";
  const BlockShape shape = MeasureTextBlock(std::u16string_view(text));
  EXPECT_EQ(shape.rows, 1);
  EXPECT_EQ(shape.width, 2);
  EXPECT_EQ(shape.longestCell, 4);
}

TEST(TextBlock, WidthIsTheLongestRow) {
  EXPECT_EQ(BlockWidth({}), 0);
  EXPECT_EQ(BlockWidth({{"1"}, {"1", "2", "3"}, {"1", "2"}}), 3);
}

}  // namespace
}  // namespace vega
