// A block pasted into the table: where it lands, how the table grows as the
// parameters dialog's OK would, when it is refused, and its numbers' decimal
// separators.
#include <gtest/gtest.h>

#include "core/limits.h"
#include "core/text_block.h"
#include "core/document.h"
#include "tests/core/allocation_counter.h"

namespace vega {
namespace {

// The start-up dialog closed with OK after setting rows and series.
void DialogOk(Document& d, int rows, int series) {
  d.StartParameters();
  d.SetDataRows(rows);
  d.SetSeriesCount(series);
  d.ApplyParameters();
  d.FinishParameters();
}

// A file of `rows` observations of one series opened: beyond the limits,
// it is cut to them.
void OpenRows(Document& d, int rows) {
  DataTable file;
  file.ApplyShape(rows, 1);
  d.OpenFile(std::move(file), "rows.tdt");
}

// Tab-separated text of `rows` x `cols` cells reading "r.c" (from 1).
std::string Block(int rows, int cols) {
  std::string text;
  for (int r = 1; r <= rows; ++r) {
    for (int c = 1; c <= cols; ++c) text += std::to_string(r) + "." + std::to_string(c) + (c < cols ? "\t" : "\n");
  }
  return text;
}

struct Cell {
  int col;
  int row;
  std::string text;
};

struct PasteCase {
  const char* name;
  void (*setup)(Document&);
  int col;
  int row;
  std::string text;
  char decimal;
  bool pasted;
  int colCount;
  int rowCount;
  int dataRows;
  int seriesCount;
  int chartPageIndex;  // 2 before the paste; 0 when the series count changed
  std::vector<Cell> cells;
};

const PasteCase kPasteCases[] = {
    {"fitsInTheTable", [](Document& w) { DialogOk(w, 5, 1); }, 1, 4, "1\n2\n", '.', true, 2, 6, 5, 1, 2,
     {{1, 4, "1"}, {1, 5, "2"}, {1, 0, "Sales"}, {0, 4, "4"}}},
    // The start-up table and a spreadsheet's 600 x 3 block.
    {"growsAsTheDialogsOk", [](Document& w) { DialogOk(w, 5, 1); }, 1, 1, Block(600, 3), '.', true, 4, 601, 600, 3,
     0, {{0, 0, "t/Y"}, {1, 0, "Sales"}, {3, 0, "Y3"}, {0, 600, "600"}, {1, 1, "1.1"}, {3, 600, "600.3"}}},
    // The OK's ApplyShape writes the default titles only where a title is
    // empty, a file's stay; the series count did not change, so the chart
    // stays on its page.
    {"growsRowsOnly", [](Document& w) { DialogOk(w, 5, 2); }, 2, 5, "7\n8\n", '.', true, 3, 7, 6, 2, 2,
     {{2, 5, "7"}, {2, 6, "8"}, {0, 6, "6"}, {1, 0, "Sales"}, {2, 0, "Y2"}, {0, 0, "t/Y"}}},
    {"growsUpToTheLimits", [](Document& w) { DialogOk(w, 5, 1); }, 2, 3, Block(598, 49), '.', true, 51, 601, 600,
     50, 0, {{50, 600, "598.49"}, {50, 0, "Y50"}}},
    {"oneObservationTooMany", [](Document& w) { DialogOk(w, 5, 1); }, 1, 2, Block(600, 1), '.', false, 2, 6, 5, 1, 2,
     {{1, 2, ""}, {1, 0, "Sales"}}},
    {"oneSeriesTooMany", [](Document& w) { DialogOk(w, 5, 50); }, 50, 1, "1\t2\n", '.', false, 51, 6, 5, 50, 2,
     {{50, 1, ""}, {1, 0, "Sales"}}},
    // The start-up dialog closed with its close box: a 5 x 5 table of empty
    // cells beside the parameters 5 and 1. Growing never shrinks the table.
    {"startUpTableNeverShrinks", [](Document&) {}, 1, 1, Block(5, 2), '.', true, 5, 6, 5, 4, 0,
     {{1, 5, "5.1"}, {0, 5, "5"}, {4, 0, "Y4"}}},
    // A file brought more rows than the dialog allows: cut to the limits, its
    // last row takes a block, and one more series grows the table as the OK
    // would; one more row would pass the limits.
    {"fileTableCutInside", [](Document& d) { OpenRows(d, 701); }, 1, 600, "1\n", '.', true, 2, 601, 600, 1, 2,
     {{1, 600, "1"}, {1, 601, ""}}},
    {"fileTableCutGrowing", [](Document& d) { OpenRows(d, 701); }, 2, 600, "1\n", '.', true, 3, 601, 600, 2, 0,
     {{2, 600, "1"}, {2, 0, "Y2"}}},
    {"fileTableCutBeyond", [](Document& d) { OpenRows(d, 701); }, 1, 600, "1\n2\n", '.', false, 2, 601, 600, 1, 2,
     {{1, 600, ""}}},
    {"shortRowsEmptyTheRestOfTheBlock", [](Document& w) { DialogOk(w, 5, 2); }, 1, 1, "1\t2\n3\n", '.', true, 3, 6,
     5, 2, 2, {{1, 1, "1"}, {2, 1, "2"}, {1, 2, "3"}, {2, 2, ""}}},
    {"emptyClipboardPastesNothing", [](Document& w) { DialogOk(w, 5, 2); }, 2, 2, "", '.', true, 3, 6, 5, 2, 2,
     {{2, 2, "x"}}},
    {"commaNumbersIntoAPointTable", [](Document& w) { DialogOk(w, 5, 1); }, 1, 1, "1,234\n2,5\nn,a\n", '.', true, 2,
     6, 5, 1, 2, {{1, 1, "1.234"}, {1, 2, "2.5"}, {1, 3, "n,a"}}},
    {"pointNumbersIntoACommaTable", [](Document& w) { DialogOk(w, 5, 1); }, 1, 1, "1.5;x\n", ',', true, 3, 6, 5, 2,
     0, {{1, 1, "1,5"}, {2, 1, "x"}}},
    {"ownSeparatorKeepsEveryText", [](Document& w) { DialogOk(w, 5, 1); }, 1, 1, "1,5\n2.5\n", '.', true, 2, 6, 5, 1,
     2, {{1, 1, "1,5"}, {1, 2, "2.5"}}},
    // A spreadsheet's cells as it shows them: groups of digits, the minus
    // sign, Cyrillic text; the clipboard's text is UTF-8.
    {"spreadsheetNumbers", [](Document& w) { DialogOk(w, 5, 1); }, 1, 1,
     "1\u00A0512,30\n\u22125\n12\u202F345\n\u0412\u044B\u043F\u0443\u0441\u043A \u2116\n", ',', true, 2, 6, 5, 1,
     2, {{1, 1, "1512,30"}, {1, 2, "-5"}, {1, 3, "12345"}, {1, 4, "\xC2\xFB\xEF\xF3\xF1\xEA \xB9"}}},
    {"groupedNumbersIntoAPointTable", [](Document& w) { DialogOk(w, 5, 1); }, 1, 1, "1 512,30\n2,5\n", '.', true, 2,
     6, 5, 1, 2, {{1, 1, "1512.30"}, {1, 2, "2.5"}}},
};

TEST(Paste, WritesTheBlockGrowingTheTableAsTheParametersDialogWould) {
  for (const PasteCase& c : kPasteCases) {
    SCOPED_TRACE(c.name);
    Document w(LocaleSeparators{c.decimal, ""});
    c.setup(w);
    w.Type(1, 0, "Sales");
    w.Type(2, 2, "x");
    w.SetChartPage(2);

    EXPECT_EQ(w.PasteBlock(c.col, c.row, SplitTextBlock(c.text)), c.pasted);
    EXPECT_EQ(w.Table().ColCount(), c.colCount);
    EXPECT_EQ(w.Table().RowCount(), c.rowCount);
    EXPECT_EQ(w.Parameters().DataRows(), c.dataRows);
    EXPECT_EQ(w.Parameters().SeriesCount(), c.seriesCount);
    EXPECT_EQ(w.ChartPageIndex(), c.chartPageIndex);
    for (const Cell& cell : c.cells) {
      SCOPED_TRACE(testing::Message() << "cell " << cell.col << ", " << cell.row);
      EXPECT_EQ(w.Table().Cell(cell.col, cell.row), cell.text);
    }
  }
}

class NoticeCounter : public TableObserver {
 public:
  void TableCellChanged(int, int) override { ++cells; }
  void TableReset() override { ++resets; }
  int cells = 0;
  int resets = 0;
};

TEST(Paste, IsOneChangeOfTheTable) {
  for (const std::string& text : {std::string("1\t2\n3\t4\n"), Block(10, 3)}) {
    SCOPED_TRACE(text);
    Document w;
    DialogOk(w, 5, 2);
    NoticeCounter notices;
    w.SetTableObserver(&notices);
    EXPECT_TRUE(w.PasteBlock(1, 1, SplitTextBlock(text)));
    EXPECT_EQ(notices.cells, 0);
    EXPECT_EQ(notices.resets, 1);
    w.SetTableObserver(nullptr);
  }
}

TEST(Paste, RefusedBlockChangesNothing) {
  Document w;
  DialogOk(w, 5, 1);
  NoticeCounter notices;
  w.SetTableObserver(&notices);
  EXPECT_FALSE(w.PasteBlock(1, 1, SplitTextBlock(Block(601, 1))));
  EXPECT_EQ(notices.cells + notices.resets, 0);
  w.SetTableObserver(nullptr);
}

// One wide row of empty cells over many one-cell rows: the short rows were
// padded to the block's width before they were written, a string for every
// cell of the rectangle whatever the text held.
TEST(Paste, MemoryFollowsTheTextNotTheBlocksRectangle) {
  std::string text(49, '\t');
  text += '\n';
  for (int r = 1; r < 600; ++r) text += "1\n";
  Document w;
  DialogOk(w, 5, 1);
  // The paste's step keeps the texts it changed, beside the table.
  struct Steps : StepHistory {
    bool Fits(std::int64_t) const override { return true; }
    void Keep(TableStep step) override { bytes += step.Bytes(); }
    void Empty() override {}
    std::int64_t bytes = 0;
  } steps;
  w.SetHistory(&steps);
  TextBlock block = SplitTextBlock(text);
  ResetPeakBytes();
  const std::size_t before = PeakBytes();
  ASSERT_TRUE(w.PasteBlock(1, 1, std::move(block)));
  EXPECT_LE(PeakBytes() - before, 4 * sizeof(std::string) * static_cast<std::size_t>(w.Table().StoredCells()) +
                                      static_cast<std::size_t>(steps.bytes) + 65536);
  EXPECT_EQ(w.Table().ColCount(), 51);
  EXPECT_EQ(w.Table().Cell(1, 600), "1");
}

// The count of clipboard text decides as the paste of its block would, with
// the reason: the parameters' limits, or a cell longer than the cell limit.
TEST(Paste, CheckAgreesWithThePaste) {
  const std::string atLimit(static_cast<size_t>(kMaxCellLength), '7');
  const struct {
    const char* name;
    int col;
    int row;
    std::string text;
    PasteFit fit;
  } cases[] = {
      {"fits", 1, 1, Block(3, 2), PasteFit::kFits},
      {"nothing", 1, 1, "", PasteFit::kFits},
      {"upToTheLimits", 1, 1, Block(600, 50), PasteFit::kFits},
      {"rowsBeyond", 1, 2, Block(600, 1), PasteFit::kBeyondLimits},
      {"seriesBeyond", 2, 1, Block(1, 50), PasteFit::kBeyondLimits},
      {"cellAtTheLimit", 1, 1, "1\t" + atLimit + "\n", PasteFit::kFits},
      {"cellBeyondTheLimit", 1, 1, "1\t" + atLimit + "7\n", PasteFit::kCellTooLong},
      {"cellBeyondTheLimitInABlockTooLarge", 1, 1, Block(700, 1) + atLimit + "7", PasteFit::kCellTooLong},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Document w;
    DialogOk(w, 5, 1);
    EXPECT_EQ(w.CheckPaste(c.col, c.row, MeasureTextBlock(c.text)), c.fit);
    const bool pasted = w.PasteBlock(c.col, c.row, SplitTextBlock(c.text));
    EXPECT_EQ(pasted, c.fit == PasteFit::kFits);
    if (!pasted) {
      EXPECT_EQ(w.Table().ColCount(), 2);
      EXPECT_EQ(w.Table().RowCount(), 6);
    }
  }
}

// The cell limit counts characters: a cell of Cyrillic letters at the limit
// is twice as many bytes of UTF-8 on the way in.
TEST(Paste, CellLimitCountsCharactersNotBytes) {
  const auto length = static_cast<size_t>(kMaxCellLength);
  std::string utf8;
  for (size_t i = 0; i < length; ++i) utf8 += "\xD1\x8F";  // "я"
  Document w;
  DialogOk(w, 5, 1);
  EXPECT_EQ(w.CheckPaste(1, 1, MeasureTextBlock(std::u16string(length, u'\u044F'))), PasteFit::kFits);
  EXPECT_TRUE(w.PasteBlock(1, 1, SplitTextBlock(utf8)));
  EXPECT_EQ(w.Table().Cell(1, 1), std::string(length, '\xFF'));
}

}  // namespace
}  // namespace vega
