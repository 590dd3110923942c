// The document's changed state, through the user's actions: whether closing
// would ask before the table is discarded.
#include "core/document.h"

#include <functional>

#include <gtest/gtest.h>

#include <string>

#include "core/limits.h"
#include "core/table_file.h"
#include "tests/core/allocation_counter.h"
#include "tests/core/table_rows.h"

namespace vega {
namespace {

// The history's part: steps kept while they fit `limit` bytes, counted.
class Steps : public StepHistory {
 public:
  bool Fits(std::int64_t bytes) const override { return bytes <= limit; }
  void Keep(TableStep step) override { kept.push_back(std::move(step)); }
  void Empty() override { kept.clear(); }
  std::int64_t limit = 1 << 30;
  std::vector<TableStep> kept;
};

enum class Action { kSave, kStart, kOpen, kPasteTable, kClear, kDelete, kPaste, kType };

const char* NameOf(Action action) {
  switch (action) {
    case Action::kSave:
      return "save";
    case Action::kStart:
      return "start";
    case Action::kOpen:
      return "open";
    case Action::kPasteTable:
      return "pasteTable";
    case Action::kClear:
      return "clear";
    case Action::kDelete:
      return "delete";
    case Action::kPaste:
      return "paste";
    case Action::kType:
      return "type";
  }
  return "";
}

DataTable TwoByTwo() {
  DataTable table;
  table.SetColCount(2);
  table.SetRowCount(2);
  table.SetCell(1, 1, "7");
  return table;
}

void Do(Document& d, Action action) {
  switch (action) {
    case Action::kSave:
      d.Saved("table.tdt");
      break;
    case Action::kStart:
      d.Start();
      break;
    case Action::kOpen:
      d.OpenFile(TwoByTwo(), "table.tdt");
      break;
    case Action::kPasteTable:
      d.PasteTable(TwoByTwo());
      break;
    case Action::kClear:
      d.ClearTable();
      break;
    case Action::kDelete:
      d.ClearCells(1, 1, 1, 1);
      break;
    case Action::kPaste:
      d.PasteBlock(1, 1, {{"1", "2"}, {"3", "4"}});
      break;
    case Action::kType:
      d.Type(1, 2, "x");
      break;
  }
}

TEST(Document, WhatTheUserDidDecidesTheQuestionOnExit) {
  struct Case {
    Action action;
    bool changedBefore;
    bool fits;  // the step fits the history
    bool asks;
  };
  const Case cases[] = {
      {Action::kSave, true, true, false},
      {Action::kStart, true, true, false},
      {Action::kOpen, false, true, false},
      {Action::kOpen, true, true, true},
      {Action::kOpen, false, false, false},
      {Action::kOpen, true, false, false},
      {Action::kPasteTable, false, true, true},
      {Action::kPasteTable, false, false, true},
      {Action::kPasteTable, true, false, true},
      {Action::kClear, false, true, true},
      {Action::kClear, false, false, true},
      {Action::kClear, true, false, true},
      {Action::kDelete, false, false, true},
      {Action::kDelete, true, true, true},
      {Action::kPaste, false, true, true},
      {Action::kPaste, true, false, true},
      {Action::kType, false, true, true},
      {Action::kType, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << NameOf(c.action) << (c.changedBefore ? " over a changed table" : "")
                                    << (c.fits ? "" : ", too large for the history"));
    Document d;
    Steps steps;
    d.SetHistory(&steps);
    d.Type(1, 1, "5");
    if (!c.changedBefore) d.Saved("table.tdt");
    ASSERT_EQ(d.IsChanged(), c.changedBefore);
    if (!c.fits) steps.limit = 0;
    Do(d, c.action);
    EXPECT_EQ(d.IsChanged(), c.asks);
    // A step too large for the history leaves none to undo.
    if (!c.fits && c.action != Action::kSave && c.action != Action::kStart) {
      EXPECT_TRUE(steps.kept.empty());
    }
  }
}

TEST(Document, UndoBackToTheSavedTableIsUnchanged) {
  Document d;
  Steps steps;
  d.SetHistory(&steps);
  d.Type(1, 1, "5");
  d.Saved("table.tdt");
  d.StartTyping(1, 2);
  d.Type(1, 2, "4");
  d.Type(1, 2, "42");
  d.FinishTyping();
  ASSERT_EQ(steps.kept.size(), 2u);
  EXPECT_TRUE(d.IsChanged());
  d.Undo(steps.kept[1]);
  EXPECT_FALSE(d.IsChanged());
  EXPECT_EQ(d.Table().Cell(1, 2), "");
  d.Redo(steps.kept[1]);
  EXPECT_TRUE(d.IsChanged());
  EXPECT_EQ(d.Table().Cell(1, 2), "42");
  EXPECT_EQ(d.FileName(), "table.tdt");
}

// A recovered copy is a table no file holds: changed from the start, with
// nothing before it to undo, until it is saved.
TEST(Document, ARecoveredTableIsChangedWithoutAStep) {
  Document d;
  Steps steps;
  d.SetHistory(&steps);
  d.Type(1, 1, "5");
  DataTable read;
  read.SetColCount(3);
  read.SetRowCount(4);
  read.SetCell(2, 3, "7,5");
  d.Recover(std::move(read), "table.csv", 9);
  EXPECT_TRUE(d.IsChanged());
  EXPECT_TRUE(steps.kept.empty());
  EXPECT_EQ(d.Table().Cell(2, 3), "7,5");
  EXPECT_EQ(d.FileName(), "table.csv");
  EXPECT_EQ(d.Parameters().DataRows(), 3);
  EXPECT_EQ(d.Parameters().SeriesCount(), 2);
  EXPECT_EQ(d.Parameters().LeadPeriod(), 9);
  // A step and its undo come back to the recovered table, still changed.
  d.Type(1, 1, "6");
  ASSERT_EQ(steps.kept.size(), 1u);
  d.Undo(steps.kept[0]);
  EXPECT_TRUE(d.IsChanged());
  d.Saved("table.csv");
  EXPECT_FALSE(d.IsChanged());
}

// The recovery copy follows the listener: every way the table or its
// changed state moves is told, typing into a cell before its step included.
TEST(Document, EveryChangeIsTold) {
  Document d;
  Steps steps;
  d.SetHistory(&steps);
  int told = 0;
  d.SetChangeListener([&told] { ++told; });
  const auto tells = [&](const char* what, const std::function<void()>& action) {
    SCOPED_TRACE(what);
    const int before = told;
    action();
    EXPECT_GT(told, before);
  };
  tells("typing", [&] {
    d.StartTyping(1, 1);
    d.Type(1, 1, "4");
  });
  EXPECT_TRUE(d.IsTyping());
  tells("the end of typing", [&] { d.FinishTyping(); });
  tells("typing the text back", [&] {
    d.StartTyping(1, 1);
    d.FinishTyping();
  });
  tells("undo", [&] { d.Undo(steps.kept[0]); });
  tells("redo", [&] { d.Redo(steps.kept[0]); });
  tells("save", [&] { d.Saved("table.tdt"); });
  tells("a parameters field", [&] {
    d.StartParameters();
    d.SetDataRows(12);
  });
  tells("the parameters' end", [&] { d.FinishParameters(); });
  tells("delete", [&] { d.ClearCells(1, 1, 1, 1); });
  tells("the start", [&] { d.Start(); });
}

// The chart window follows the page its writers set: each is told once,
// when its change has ended and the table has its new shape; the chart's own
// paging, typing and the calculation's data are not page writers.
TEST(Document, EveryWriterOfTheChartPageIsToldOnceItEnds) {
  Document d;
  Steps steps;
  d.SetHistory(&steps);
  d.StartParameters();
  d.SetDataRows(4);
  d.SetSeriesCount(3);
  d.ApplyParameters();
  d.FinishParameters();
  d.SetChartPage(2);
  const auto OfColumns = [](int cols) {
    DataTable table;
    table.SetColCount(cols);
    table.SetRowCount(5);
    return table;
  };
  int told = 0;
  int colsWhenTold = 0;
  int pageWhenTold = -1;
  d.SetChartPageListener([&] {
    ++told;
    colsWhenTold = d.Table().ColCount();
    pageWhenTold = d.ChartPageIndex();
  });
  const struct {
    const char* name;
    std::function<void()> action;
    int told;  // 0: the page is not written
    int cols;  // the table's ColCount when told
    int page;
  } cases[] = {
      {"the chart's own paging", [&] { d.SetChartPage(1); }, 0, 0, -1},
      {"typing", [&] { d.StartTyping(1, 1); d.Type(1, 1, "5"); d.FinishTyping(); }, 0, 0, -1},
      {"the lead period", [&] { d.StartParameters(); d.SetLeadPeriod(4); d.FinishParameters(); }, 0, 0, -1},
      {"a parameters dialog with another series count",
       [&] { d.StartParameters(); d.SetSeriesCount(2); d.ApplyParameters(); d.FinishParameters(); }, 1, 3, 0},
      {"undo of the series count", [&] { d.SetChartPage(0); d.Undo(steps.kept.back()); }, 1, 4, 1},
      {"redo of the series count", [&] { d.Redo(steps.kept.back()); }, 1, 3, 0},
      // Of the same series count: the open itself sets the page.
      {"open", [&] { d.SetChartPage(1); d.OpenFile(OfColumns(3), "three.tdt"); }, 1, 3, 0},
      {"the open dialog cancelled", [&] { d.SetChartPage(1); d.CancelOpen(); }, 1, 3, 0},
      {"a paste that adds series", [&] { d.PasteBlock(1, 1, {{"1", "2", "3"}}); }, 1, 4, 0},
      {"a table pasted", [&] { d.SetChartPage(1); d.PasteTable(OfColumns(4)); }, 1, 4, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    told = 0;
    pageWhenTold = -1;
    c.action();
    EXPECT_EQ(told, c.told);
    if (c.told == 0) continue;
    EXPECT_EQ(colsWhenTold, c.cols);
    EXPECT_EQ(pageWhenTold, c.page);
  }
}

// A step keeps the cells a change rewrites, never a copy of the table: a
// Delete of one cell of a table at the cell limit costs what that cell
// holds, where a copy took the whole table (0.41 s and 450 MiB once).
TEST(Document, AStepCostsWhatItChanges) {
  const int rows = static_cast<int>(kMaxTableCells / 2);
  DataTable file;
  file.SetColCount(2);
  file.SetRowCount(rows);
  file.SetCell(0, rows - 1, "last");
  file.SetCell(1, rows - 1, "last");
  file.SetCell(1, 1, "5");
  Document d;
  d.OpenFile(std::move(file), "tall.csv");  // cut to 600 rows, the rest kept hidden
  ASSERT_GE(d.Table().StoredCells(), kMaxTableCells - 2);
  Steps steps;
  d.SetHistory(&steps);
  const struct {
    const char* name;
    void (*change)(Document&);
  } changes[] = {
      {"Delete", [](Document& doc) { doc.ClearCells(1, 1, 1, 1); }},
      {"typing", [](Document& doc) { doc.Type(1, 2, "7"); }},
      {"paste", [](Document& doc) { doc.PasteBlock(1, 3, {{"8"}}); }},
      {"lead period", [](Document& doc) { doc.SetLeadPeriod(9); }},
  };
  for (const auto& change : changes) {
    SCOPED_TRACE(change.name);
    ResetPeakBytes();
    const std::size_t before = PeakBytes();
    change.change(d);
    EXPECT_LT(PeakBytes() - before, 4096u);
  }
  ASSERT_EQ(steps.kept.size(), 3u);
  d.Undo(steps.kept.front());
  EXPECT_EQ(d.Table().Cell(1, 1), "5");
}

// Found in the windows: a table file of 12 bytes declaring 1 x 4,194,304
// cells, opened over a table with hidden cells, froze them for up to 11 s,
// each hidden column grown to the declared height (4,194,303 strings,
// 128 MiB) and dropped again. Taking a table costs what the two tables hold.
TEST(Document, OpeningADeclaredShapeOverHiddenCellsCostsWhatTheTablesHold) {
  // A 2,000 x 200 table, cut to 600 x 50 with the rest kept hidden.
  const auto large = [] {
    DataTable table;
    table.SetColCount(201);
    table.SetRowCount(2001);
    for (int c = 0; c < 201; ++c) {
      for (int r = 0; r < 2001; ++r) table.SetCell(c, r, std::to_string(c * 10000 + r));
    }
    return table;
  };
  const std::int64_t held = large().StoredCells();
  for (const bool history : {false, true}) {
    SCOPED_TRACE(history ? "with a history" : "without one");
    Document d;
    Steps steps;
    if (history) d.SetHistory(&steps);
    ASSERT_TRUE(d.OpenFile(large(), "large.csv"));
    DataTable declared;
    ReadTableBytes(declared, "1\r\n4194304\r\n");
    ResetPeakBytes();
    const std::size_t before = PeakBytes();
    EXPECT_TRUE(d.OpenFile(std::move(declared), "declared.tdt"));
    // Without a history the hidden cells only move into columns of their
    // own height (13 MB here); with one, the journal and the step note
    // every cell the open rewrote (63 MB). One column grown to the declared
    // height alone is 134 MB.
    const auto bound = static_cast<std::size_t>(held) * (history ? 256 : 64);
    EXPECT_LE(PeakBytes() - before, bound);
    EXPECT_EQ(d.Table().Cell(200, 2000), "2002000");  // hidden, kept
    EXPECT_EQ(d.Table().RowCount(), kMaxDataRows + 1);
    EXPECT_EQ(steps.kept.size(), history ? 2u : 0u);
  }
}

// A data cell typed as a spreadsheet shows numbers is taken as a pasted one
// when its editing ends, in the same step; column t, the titles and the
// corner keep what was typed.
TEST(Document, TypedNumbersAreTakenAsPastedOnes) {
  const struct Case {
    const char* name;
    char decimal;
    int col, row;
    const char* typed;  // Windows-1251
    const char* stored;
  } cases[] = {
      {"grouped", ',', 1, 1, "1 512,30", "1512,30"},
      {"groupedWithNoBreakSpace", '.', 2, 3, "1\xA0" "512,30", "1512.30"},
      {"otherSeparator", ',', 1, 2, "2.5", "2,5"},
      {"pointIntoPointTable", '.', 1, 2, "2.5", "2.5"},
      {"commaIntoPointTable", '.', 1, 2, "2,5", "2.5"},
      {"text", ',', 1, 1, "\xED/\xE4", "\xED/\xE4"},
      {"columnT", ',', 0, 1, "1 512", "1 512"},
      {"title", ',', 1, 0, "2.5", "2.5"},
      {"corner", ',', 0, 0, "1 512", "1 512"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Document d(LocaleSeparators{c.decimal, ""});
    Steps steps;
    d.SetHistory(&steps);
    d.StartTyping(c.col, c.row);
    d.Type(c.col, c.row, c.typed);
    d.FinishTyping();
    EXPECT_EQ(d.Table().Cell(c.col, c.row), c.stored);
    ASSERT_EQ(steps.kept.size(), 1u);
    d.Undo(steps.kept[0]);
    EXPECT_EQ(d.Table().Cell(c.col, c.row), "");
  }
}

// Turning the table: rows become columns, corner, titles and column t
// included, as one step; the parameters follow the new shape. A table whose
// turned shape would pass the limits is not turned.
TEST(Document, TransposeTurnsTheTableAsOneStep) {
  Document d;
  Steps steps;
  d.SetHistory(&steps);
  DataTable years;
  years.SetColCount(4);  // "Год", then three years across the columns
  years.SetRowCount(3);
  const TextBlock across = {{"\xC3\xEE\xE4", "2012", "2013", "2014"}, {"Y", "1", "2", "3"}, {"Z", "4", "", "6"}};
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 4; ++c) years.SetCell(c, r, across[static_cast<size_t>(r)][static_cast<size_t>(c)]);
  }
  d.OpenFile(std::move(years), "years.csv");
  d.SetChartPage(1);
  steps.kept.clear();
  ASSERT_TRUE(d.TransposeFits());
  ASSERT_TRUE(d.Transpose());
  EXPECT_EQ(Rows(d.Table()),
            (TextBlock{{"\xC3\xEE\xE4", "Y", "Z"}, {"2012", "1", "4"}, {"2013", "2", ""}, {"2014", "3", "6"}}));
  EXPECT_EQ(d.Parameters().DataRows(), 3);
  EXPECT_EQ(d.Parameters().SeriesCount(), 2);
  EXPECT_EQ(d.ChartPageIndex(), 0);
  ASSERT_EQ(steps.kept.size(), 1u);
  d.Undo(steps.kept[0]);
  EXPECT_EQ(Rows(d.Table()), across);
  EXPECT_EQ(d.Parameters().DataRows(), 2);
  EXPECT_EQ(d.Parameters().SeriesCount(), 3);

  // 51 observations would become 51 series.
  Document tall;
  tall.StartParameters();
  tall.SetDataRows(51);
  tall.ApplyParameters();
  tall.FinishParameters();
  tall.Type(1, 1, "5");
  EXPECT_FALSE(tall.TransposeFits());
  EXPECT_FALSE(tall.Transpose());
  EXPECT_EQ(tall.Table().RowCount(), 52);
  EXPECT_EQ(tall.Table().Cell(1, 1), "5");
}

}  // namespace
}  // namespace vega
