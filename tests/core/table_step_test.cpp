// A step of the undo history: what it keeps of a change, and that undo and
// redo put back every stored cell, the shape with its fixed counts, the
// parameters (without their change actions) and the chart page.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/errors.h"
#include "core/table_step.h"
#include "core/workspace.h"

namespace vega {
namespace {

// Every stored cell with its position, hidden ones included, and the frame.
std::vector<std::string> Everything(const Workspace& w) {
  const DataTable& t = w.table;
  // The two fixed counts stand without a separator, so one fixed column and one fixed row read as
  // "fixed 11".
  std::vector<std::string> all = {std::to_string(t.ColCount()) + "x" + std::to_string(t.RowCount()) + " fixed " +
                                  std::to_string(t.FixedCols()) + std::to_string(t.FixedRows()) + " parameters " +
                                  std::to_string(w.parameters.DataRows()) + " " +
                                  std::to_string(w.parameters.SeriesCount()) + " " +
                                  std::to_string(w.parameters.LeadPeriod()) + " page " +
                                  std::to_string(w.chartPageIndex)};
  // The stored counts reach past the visible shape, and each column has a stored row count of its
  // own.
  for (int c = 0; c < t.StoredColCount(); ++c) {
    for (int r = 0; r < t.StoredRowCount(c); ++r) {
      // Empty cells are left out, so a cell stored empty and one never stored compare as equal.
      if (!t.Cell(c, r).empty()) all.push_back(std::to_string(c) + "," + std::to_string(r) + "=" + t.Cell(c, r));
    }
  }
  return all;
}

struct StepCase {
  const char* name;
  // A plain function pointer, so the lambdas in the case list can't capture anything.
  void (*change)(Workspace&);
  bool changesTable;
};

class TableStepTest : public ::testing::TestWithParam<StepCase> {};

// Each case takes the state, makes its change, builds the step from both, and then compares full
// listings after undo, redo and a second undo.
TEST_P(TableStepTest, UndoAndRedoPutEverythingBack) {
  Workspace w;
  w.parameters.SetDataRows(4);
  w.parameters.SetSeriesCount(2);
  w.parameters.SetLeadPeriod(3);
  w.table.SetCell(1, 1, "1.5");
  w.table.SetCell(6, 9, "hidden");
  w.chartPageIndex = 1;
  const std::vector<std::string> before = Everything(w);
  // Must come before the change: the step gets its old side from this state and its new side from
  // the workspace as it stands afterwards.
  const TableState state = CaptureState(w);
  GetParam().change(w);
  const std::vector<std::string> after = Everything(w);
  const TableStep step(state, w);
  EXPECT_EQ(step.ChangesTable(), GetParam().changesTable);

  // No change action may run: they would renumber and retitle.
  int actions = 0;
  // Replaced only now, because the setup and the change itself use the parameter setters with the
  // workspace's own actions.
  w.parameters.onDataRowsChanged = [&actions] { ++actions; };
  w.parameters.onSeriesCountChanged = [&actions] { ++actions; };
  step.Undo(w);
  EXPECT_EQ(Everything(w), before);
  step.Redo(w);
  EXPECT_EQ(Everything(w), after);
  // A second undo shows that neither the first undo nor the redo used up what the step keeps.
  step.Undo(w);
  EXPECT_EQ(Everything(w), before);
  EXPECT_EQ(actions, 0);
}

// The lambda at the end names each test after its case, so case names must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Changes, TableStepTest,
    ::testing::Values(
        StepCase{"Cell", [](Workspace& w) { w.table.SetCell(1, 2, "7"); }, true},
        StepCase{"HiddenCellOverwritten",
                 [](Workspace& w) {
                   w.table.ApplyShape(9, 6);
                   // This cell already held "hidden" from the setup, so undo has to bring that
                   // text back, not just clear the cell.
                   w.table.SetCell(6, 9, "seen");
                 },
                 true},
        // The fixed counts shrink for good with a one-cell shape.
        StepCase{"FixedCountsShrink",
                 [](Workspace& w) {
                   w.parameters.SetSeriesCount(1);
                   // With one column no fixed column is left, and with one row no fixed row, so
                   // undo must restore these counts along with the shape.
                   w.table.SetColCount(1);
                   w.table.SetRowCount(1);
                 },
                 true},
        StepCase{"ParametersAndPage",
                 [](Workspace& w) {
                   w.parameters.SetSeriesCount(3);
                   w.parameters.SetLeadPeriod(9);
                 },
                 true},
        StepCase{"LeadPeriodAlone", [](Workspace& w) { w.parameters.SetLeadPeriod(9); }, false},
        StepCase{"PasteTable", [](Workspace& w) { w.PasteTable("t;A;B\n2001;1;2\n2002;3;4\n"); }, true}),
    [](const ::testing::TestParamInfo<StepCase>& param) { return std::string(param.param.name); });

TEST(TableStep, OneCellKeepsOnlyItsTexts) {
  Workspace w;
  w.table.SetCell(1, 1, "12");
  // This constructor takes the cell's old text; the new one, "12", is already in the table.
  const TableStep step(w, 1, 1, "1");
  EXPECT_TRUE(step.ChangesTable());
  const TableStep bigger(w, 1, 1, std::string(1000, 'x'));
  // The old texts are 1 and 1000 characters long and all else is equal, so the sizes differ by
  // 1000 - 1 = 999.
  EXPECT_EQ(bigger.Bytes() - step.Bytes(), 999);
  // The old text equals the cell's present one, so the step holds no change.
  EXPECT_FALSE(TableStep(w, 1, 1, "12").ChangesTable());
}

TEST(PasteTable, UnclosedQuoteChangesNothing) {
  Workspace w;
  w.table.ApplyShape(5, 1);
  w.table.SetCell(1, 1, "1");
  const DataTable before = w.table;
  try {
    w.PasteTable("a;b\n\"1;2\n");
    // Reached only when the paste returns normally; FAIL leaves the test and is not caught below.
    FAIL() << "no error";
  } catch (const Error& error) {
    EXPECT_STREQ(error.what(), "Ошибка в буфере обмена: незакрытая кавычка в строке 2.");
  }
  EXPECT_EQ(w.table.Cell(1, 1), "1");
  EXPECT_EQ(w.table.ColCount(), before.ColCount());
}

}  // namespace
}  // namespace vega
