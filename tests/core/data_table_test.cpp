/*
 * Checks how a DataTable keeps its shape, headers and hidden cells, and what it tells an observer;
 * then how TableParameters clamps its values and how a Document passes them on to its table. Cells
 * are addressed column first, then row, with titles in row 0 and labels in column 0. Most shape
 * checks read a whole column or row into a vector, so one comparison covers both its length and
 * its texts. Each test builds its own objects, so their order does not matter.
 */
#include "core/data_table.h"

#include <gtest/gtest.h>

#include "core/document.h"

namespace vega {
namespace {

// Stops at RowCount, so cells kept outside the shape do not appear and must be read with Cell
// directly.
std::vector<std::string> Column(const DataTable& table, int col) {
  std::vector<std::string> texts;
  for (int r = 0; r < table.RowCount(); ++r) texts.push_back(table.Cell(col, r));
  return texts;
}

std::vector<std::string> Row(const DataTable& table, int row) {
  std::vector<std::string> texts;
  for (int c = 0; c < table.ColCount(); ++c) texts.push_back(table.Cell(c, row));
  return texts;
}

using Texts = std::vector<std::string>;

TEST(DataTable, StartsEmptyFiveByFive) {
  DataTable table;
  EXPECT_EQ(table.ColCount(), 5);
  EXPECT_EQ(table.RowCount(), 5);
  EXPECT_EQ(table.FixedCols(), 1);
  EXPECT_EQ(table.FixedRows(), 1);
  EXPECT_EQ(table.Cell(0, 0), "");
  EXPECT_EQ(table.Cell(1000, 1000), "");
}

TEST(DataTable, CountsBelowOneBecomeOneAndFixedCountsShrinkForGood) {
  // The last value is the smallest int, written as a subtraction because 2147483648 does not fit
  // an int literal.
  for (int count : {0, -1, -2147483647 - 1}) {
    SCOPED_TRACE(count);
    DataTable table;
    table.SetColCount(count);
    table.SetRowCount(count);
    EXPECT_EQ(table.ColCount(), 1);
    EXPECT_EQ(table.RowCount(), 1);
    EXPECT_EQ(table.FixedCols(), 0);
    EXPECT_EQ(table.FixedRows(), 0);
    // A single column leaves no room for a fixed one, so the count fell from 1 to 0; growing back
    // to 4 must not restore it.
    table.SetColCount(4);
    table.SetRowCount(4);
    EXPECT_EQ(table.FixedCols(), 0);
    EXPECT_EQ(table.FixedRows(), 0);
  }
}

TEST(DataTable, CellsOutsideTheShapeSurvive) {
  Document d;
  d.SetDataRows(10);
  for (int r = 1; r <= 10; ++r) d.Type(1, r, "v" + std::to_string(r));
  d.SetDataRows(5);
  EXPECT_EQ(d.Table().RowCount(), 6);
  // Clears v1 to v5, which lie in the shape; v6 to v10 are hidden by then and reappear when the
  // rows grow back.
  d.ClearTable();
  d.SetDataRows(10);
  EXPECT_EQ(Column(d.Table(), 0), (Texts{"t/Y", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}));
  EXPECT_EQ(Column(d.Table(), 1), (Texts{"", "", "", "", "", "", "v6", "v7", "v8", "v9", "v10"}));
}

TEST(DataTable, HiddenCellsGoWhenKeepingThemWouldPassTheCellLimit) {
  const int tall = static_cast<int>(kMaxTableCells);
  DataTable table;
  table.SetColCount(1);
  table.SetRowCount(tall);
  table.SetCell(0, 0, "T");
  table.SetCell(0, 2, "kept");
  table.SetCell(0, tall - 1, "last");
  // Only three texts were written, yet the count is the full limit: empty cells count too.
  EXPECT_EQ(table.StoredCells(), kMaxTableCells);
  table.SetColCount(2);
  table.SetRowCount(6);
  EXPECT_EQ(table.Cell(0, tall - 1), "last");  // hidden, and still kept
  // Column 0 already uses up the limit, so this write has to drop the hidden cells; those in rows
  // 0 to 5 stay.
  table.SetCell(1, 5, "v");
  EXPECT_LE(table.StoredCells(), 2 * 6);  // no more than the shape's cells
  EXPECT_EQ(table.Cell(0, tall - 1), "");
  EXPECT_EQ(table.Cell(0, 2), "kept");
  EXPECT_EQ(table.Cell(1, 5), "v");
  // A hidden cell with no room even among the shape's cells alone is not kept.
  table.SetCell(1, tall, "far");
  EXPECT_EQ(table.Cell(1, tall), "");
  EXPECT_LE(table.StoredCells(), 2 * 6);
}

TEST(DataTable, ReshapingWritesHeaders) {
  DataTable table;
  table.ApplyRowCount(3);
  EXPECT_EQ(Column(table, 0), (Texts{"t/Y", "1", "2", "3"}));
  table.ApplySeriesCount(2);
  EXPECT_EQ(Row(table, 0), (Texts{"t/Y", "Y1", "Y2"}));

  DataTable shaped;
  shaped.SetCell(1, 1, "10");
  // The arguments count data rows and series, without the headers: 5 and 1 give 6 rows and 2
  // columns.
  shaped.ApplyShape(5, 1);
  EXPECT_EQ(shaped.ColCount(), 2);
  EXPECT_EQ(shaped.RowCount(), 6);
  EXPECT_EQ(Column(shaped, 0), (Texts{"t/Y", "1", "2", "3", "4", "5"}));
  EXPECT_EQ(Column(shaped, 1), (Texts{"Y1", "10", "", "", "", ""}));
}

// Labels, names and a corner that a user or a file wrote stay through every
// reshaping; only empty header cells get the numbering and default titles.
TEST(DataTable, ReshapingKeepsWhatWasWritten) {
  struct Case {
    const char* name;
    void (*reshape)(DataTable&);
    Texts column0;
    Texts row0;
  };
  // The table starts at 5 by 5, so changing one dimension leaves the other at 5 and its headers
  // unnumbered. Default titles follow the position: with "Sales" in column 2 the next is Y3, and
  // Y2 is not used.
  const Case cases[] = {
      {"rows", [](DataTable& t) { t.ApplyRowCount(3); }, {"Year", "1", "2013", "3"}, {"Year", "", "Sales", "", ""}},
      {"series", [](DataTable& t) { t.ApplySeriesCount(3); }, {"Year", "", "2013", "", ""}, {"Year", "Y1", "Sales", "Y3"}},
      {"shape", [](DataTable& t) { t.ApplyShape(3, 3); }, {"Year", "1", "2013", "3"}, {"Year", "Y1", "Sales", "Y3"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DataTable table;
    table.SetCell(0, 0, "Year");
    table.SetCell(0, 2, "2013");
    table.SetCell(2, 0, "Sales");
    c.reshape(table);
    EXPECT_EQ(Column(table, 0), c.column0);
    EXPECT_EQ(Row(table, 0), c.row0);
  }
}

TEST(DataTable, ClearEmptiesOnlyDataCellsInTheShape) {
  DataTable table;
  table.ApplyShape(2, 2);
  // Runs one past the 3 by 3 shape on both sides, so column 3 and row 3 receive hidden cells.
  for (int c = 0; c < 4; ++c) {
    for (int r = 1; r < 4; ++r) table.SetCell(c, r, "x");
  }
  table.ClearTable();
  EXPECT_EQ(Column(table, 0), (Texts{"t/Y", "x", "x"}));
  EXPECT_EQ(Column(table, 1), (Texts{"Y1", "", ""}));
  EXPECT_EQ(table.Cell(1, 3), "x");
  EXPECT_EQ(table.Cell(3, 1), "x");
}

// Keeps the two kinds of notice apart, so a test can tell a single-cell change from a reset.
class CountingObserver : public TableObserver {
 public:
  void TableCellChanged(int, int) override { ++cells; }
  void TableReset() override { ++resets; }
  int cells = 0;
  int resets = 0;
};

TEST(DataTable, TellsItsObserverOncePerOperation) {
  DataTable table;
  CountingObserver observer;
  table.SetObserver(&observer);
  table.SetCell(1, 1, "a");
  EXPECT_EQ(observer.cells, 1);
  // Writes hundreds of labels and titles, yet must give one reset and no cell notices. The 50
  // series make 51 columns, which is why the next call changes nothing.
  table.ApplyShape(600, 50);
  table.SetColCount(51);  // unchanged: no notice
  EXPECT_EQ(observer.resets, 1);
  EXPECT_EQ(observer.cells, 1);
}

TEST(TableParameters, ClampAndActOnlyOnARealChange) {
  TableParameters p;
  int rowsActions = 0;
  int seriesActions = 0;
  p.onDataRowsChanged = [&] { ++rowsActions; };
  p.onSeriesCountChanged = [&] { ++seriesActions; };
  EXPECT_EQ(p.DataRows(), 5);
  EXPECT_EQ(p.SeriesCount(), 1);
  EXPECT_EQ(p.LeadPeriod(), 2);
  p.SetDataRows(600);
  // 601 is clamped to 600 before the comparison, so it equals the current value and runs no
  // action.
  p.SetDataRows(601);
  p.SetDataRows(600);
  EXPECT_EQ(p.DataRows(), 600);
  EXPECT_EQ(rowsActions, 1);
  p.SetDataRows(-5);
  EXPECT_EQ(p.DataRows(), 1);
  // Clamped to 1, which -5 already gave, so the count of actions stays at 2.
  p.SetDataRows(0);
  EXPECT_EQ(rowsActions, 2);
  p.SetSeriesCount(1);
  p.SetSeriesCount(0);
  EXPECT_EQ(seriesActions, 0);
  p.SetSeriesCount(99);
  EXPECT_EQ(p.SeriesCount(), 50);
  p.SetLeadPeriod(51);
  EXPECT_EQ(p.LeadPeriod(), 50);
  p.SetLeadPeriod(0);
  EXPECT_EQ(p.LeadPeriod(), 1);
}

TEST(Document, ParameterChangesReshapeTheTable) {
  Document d;
  // A page other than 0 shows which change resets it: new data rows keep page 3, a new series
  // count returns to 0.
  d.SetChartPage(3);
  d.SetDataRows(6);
  EXPECT_EQ(Column(d.Table(), 0), (Texts{"t/Y", "1", "2", "3", "4", "5", "6"}));
  EXPECT_EQ(d.ChartPageIndex(), 3);
  d.SetSeriesCount(2);
  EXPECT_EQ(d.Table().ColCount(), 3);
  EXPECT_EQ(Row(d.Table(), 0), (Texts{"t/Y", "Y1", "Y2"}));
  EXPECT_EQ(d.ChartPageIndex(), 0);
  // An unchanged series count keeps titles a file brought.
  d.Type(1, 0, "Sales");
  // Set away from 0 again, so that a reset by the unchanged series count would show.
  d.SetChartPage(1);
  d.SetSeriesCount(2);
  EXPECT_EQ(d.Table().Cell(1, 0), "Sales");
  EXPECT_EQ(d.ChartPageIndex(), 1);
}

TEST(ForecastList, LinesBeyondTheEndReadEmpty) {
  const std::vector<std::string> list = {"1", "2"};
  EXPECT_EQ(ForecastLine(list, 1), "2");
  // Indexes start at 0, so 2 is the first one past the end.
  EXPECT_EQ(ForecastLine(list, 2), "");
  EXPECT_EQ(ForecastLine(list, -1), "");
}

}  // namespace
}  // namespace vega
