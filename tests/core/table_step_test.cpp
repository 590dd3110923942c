// A step of the undo history: what each change the user makes keeps, and
// that undo and redo put back every stored cell, the shape with its fixed
// counts, the parameters (without their change actions) and the chart page.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/errors.h"
#include "core/limits.h"
#include "core/table_step.h"
#include "core/document.h"

namespace vega {
namespace {

// Every stored cell with its position, hidden ones included, and the frame.
std::vector<std::string> Everything(const Document& d) {
  const DataTable& t = d.Table();
  const TableParameters& p = d.Parameters();
  std::vector<std::string> all = {std::to_string(t.ColCount()) + "x" + std::to_string(t.RowCount()) + " fixed " +
                                  std::to_string(t.FixedCols()) + std::to_string(t.FixedRows()) + " parameters " +
                                  std::to_string(p.DataRows()) + " " + std::to_string(p.SeriesCount()) + " " +
                                  std::to_string(p.LeadPeriod()) + " page " + std::to_string(d.ChartPageIndex())};
  // The loops run over what is stored, not over the shape, so a cell left outside by a smaller
  // shape is listed too. Empty texts are skipped: storage that differs only in trailing empty
  // cells compares equal.
  for (int c = 0; c < t.StoredColCount(); ++c) {
    for (int r = 0; r < t.StoredRowCount(c); ++r) {
      if (!t.Cell(c, r).empty()) all.push_back(std::to_string(c) + "," + std::to_string(r) + "=" + t.Cell(c, r));
    }
  }
  return all;
}

// The steps a document hands on, kept whatever their size.
class Steps : public StepHistory {
 public:
  bool Fits(std::int64_t) const override { return true; }
  void Keep(TableStep step) override { kept.push_back(std::move(step)); }
  void Empty() override { kept.clear(); }
  std::vector<TableStep> kept;
};

// One user action and what it should leave in the history: exactly one step when changesTable is
// true, none when it is false. The action is a plain function pointer, so the lambdas below must
// not capture anything.
struct StepCase {
  const char* name;
  void (*change)(Document&);
  bool changesTable;
};

class TableStepTest : public ::testing::TestWithParam<StepCase> {};

TEST_P(TableStepTest, UndoAndRedoPutEverythingBack) {
  Document d;
  Steps steps;
  d.SetHistory(&steps);
  // The order of this setup matters. Column 6, row 9 has to lie inside the shape while it is typed
  // into; the smaller counts set afterwards then leave "hidden" stored but outside. The
  // HiddenCellOverwritten case pastes on that same cell.
  d.SetSeriesCount(6);
  d.SetDataRows(9);
  d.Type(6, 9, "hidden");
  d.SetDataRows(4);
  d.SetSeriesCount(2);
  d.SetLeadPeriod(3);
  d.Type(1, 1, "1.5");
  // A label the user emptied: a change action run by undo or redo would
  // number it again.
  d.ClearCells(0, 2, 1, 1);
  d.SetChartPage(1);
  // The setup above may have handed on steps of its own. They are dropped so that the count below
  // covers the tested change alone.
  steps.kept.clear();
  const std::vector<std::string> before = Everything(d);
  GetParam().change(d);
  const std::vector<std::string> after = Everything(d);
  // An action made of several calls, such as Typing or ParametersAndPage, must still arrive as a
  // single step, or one undo would put back only part of it.
  ASSERT_EQ(steps.kept.size(), GetParam().changesTable ? 1u : 0u);
  // Without a step there is nothing to undo, and front() on an empty vector is undefined.
  if (!GetParam().changesTable) return;
  const TableStep& step = steps.kept.front();
  d.Undo(step);
  EXPECT_EQ(Everything(d), before);
  d.Redo(step);
  EXPECT_EQ(Everything(d), after);
  // The second undo shows that the same step can be applied repeatedly: neither the first undo nor
  // the redo used it up.
  d.Undo(step);
  EXPECT_EQ(Everything(d), before);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, TableStepTest,
    ::testing::Values(
        StepCase{"Cell", [](Document& d) { d.Type(1, 2, "7"); }, true},
        StepCase{"Typing",
                 [](Document& d) {
                   // Both texts typed between start and finish fall into one step, so undo goes
                   // straight from "42" to the state before "4".
                   d.StartTyping(1, 3);
                   d.Type(1, 3, "4");
                   d.Type(1, 3, "42");
                   d.FinishTyping();
                 },
                 true},
        StepCase{"HiddenCellOverwritten", [](Document& d) { d.PasteBlock(6, 9, {{"seen"}}); }, true},
        // The fixed counts shrink for good with a one-cell shape.
        StepCase{"FixedCountsShrink",
                 [](Document& d) {
                   DataTable one;
                   one.SetColCount(1);
                   one.SetRowCount(1);
                   one.SetCell(0, 0, "x");
                   d.OpenFile(std::move(one), "one.tdt");
                 },
                 true},
        StepCase{"ParametersAndPage",
                 [](Document& d) {
                   // The series count goes from 2 to 3 and the lead period from 3 to 9 inside one
                   // start and finish pair. Applying them changes the table, so the whole edit is
                   // expected as one step.
                   d.StartParameters();
                   d.SetSeriesCount(3);
                   d.SetLeadPeriod(9);
                   d.ApplyParameters();
                   d.FinishParameters();
                 },
                 true},
        StepCase{"LeadPeriodAlone", [](Document& d) { d.SetLeadPeriod(9); }, false},
        StepCase{"PageAlone", [](Document& d) { d.CancelOpen(); }, false},
        StepCase{"ClearCells", [](Document& d) { d.ClearCells(0, 0, 3, 3); }, true},
        StepCase{"ClearTable", [](Document& d) { d.ClearTable(); }, true},
        StepCase{"PasteTable", [](Document& d) { d.PasteTable(d.ReadPastedTable("t;A;B\n2001;1;2\n2002;3;4\n")); },
                 true}),
    [](const ::testing::TestParamInfo<StepCase>& param) { return std::string(param.param.name); });

// Both steps describe the same cell, old text "12" and frame, and differ only in the new text: 1
// character against 1000. A difference of exactly 999 bytes means the size follows the length of
// the text, not the capacity of its string.
TEST(TableStep, OneCellKeepsOnlyItsTexts) {
  Document d;
  d.Type(1, 1, "12");
  const TableStep step(d.Table(), d.Frame(), 1, 1, "1");
  EXPECT_TRUE(step.ChangesTable());
  const TableStep bigger(d.Table(), d.Frame(), 1, 1, std::string(1000, 'x'));
  EXPECT_EQ(bigger.Bytes() - step.Bytes(), 999);
  // The new text equals the one already in the cell, so such a step changes nothing.
  EXPECT_FALSE(TableStep(d.Table(), d.Frame(), 1, 1, "12").ChangesTable());
}

// "Вставить таблицу" of a text with no cell, as an empty CSV file: refused.
TEST(PasteTable, TextWithNoCellIsRefused) {
  // The third text has a UTF-8 mark, a blank, a tab, a semicolon and a comma before its line
  // break. Separators and padding alone do not make a cell.
  for (const char* text : {"", "\n", "\xEF\xBB\xBF \t;,\r\n"}) {
    SCOPED_TRACE(text);
    Document d;
    EXPECT_THAT([&] { (void)d.ReadPastedTable(text); },
                ::testing::ThrowsMessage<Error>(::testing::StrEq("Буфер обмена не содержит таблицы.")));
  }
  Document d;
  // A quoted empty field does count as a cell, unlike an unquoted one. The text is therefore
  // accepted, and the table gets its made header with "t/Y" in the corner.
  EXPECT_EQ(d.ReadPastedTable("\"\"\n").Cell(0, 0), "t/Y");
}

// The quote opens on the second line and nothing closes it before the text ends. The message names
// the line of the opening quote.
TEST(PasteTable, UnclosedQuoteIsRefused) {
  Document d;
  try {
    (void)d.ReadPastedTable("a;b\n\"1;2\n");
    // Reached only when nothing was thrown. FAIL returns from the test rather than throwing, so
    // the handler below does not see it.
    FAIL() << "no error";
  } catch (const Error& error) {
    EXPECT_STREQ(error.what(), "Ошибка в буфере обмена: незакрытая кавычка в строке 2.");
  }
}

TEST(PasteTable, TextLongerThanATableFileIsRefused) {
  // The limit itself still passes and one byte more is refused. Only the size is handed over, so
  // the test needs no text of that length.
  EXPECT_NO_THROW(Document::RequirePastableSize(kMaxTableFileBytes));
  try {
    Document::RequirePastableSize(kMaxTableFileBytes + 1);
    FAIL() << "no error";
  } catch (const Error& error) {
    EXPECT_STREQ(error.what(), "Ошибка в буфере обмена: текст длиннее 256 МБ.");
  }
}

}  // namespace
}  // namespace vega
