// The printed work's pages: the table's column groups and pieces, the series'
// pages, and where each series stands among the report's lines.
#include "core/print_layout.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "core/calculate.h"
#include "core/cp1251.h"
#include "core/errors.h"
#include "core/report.h"
#include "core/report_outline.h"

namespace vega::print {
namespace {

struct GroupCase {
  const char* name;
  std::vector<double> widths;
  double available;
  std::vector<ColumnGroup> groups;
};

TEST(PrintLayout, ColumnGroupsKeepColumnTBesideEachGroup) {
  const GroupCase cases[] = {
      {"no series", {10}, 100, {}},
      {"all fit", {10, 20, 20, 20}, 100, {{1, 3}}},
      {"exactly fits", {10, 30, 30, 30}, 100, {{1, 3}}},
      {"split in two", {10, 30, 30, 30, 30}, 100, {{1, 3}, {4, 4}}},
      {"each alone", {10, 60, 60, 60}, 100, {{1, 1}, {2, 2}, {3, 3}}},
      // A column wider than the room still gets a group of its own.
      {"too wide", {10, 200, 20, 20}, 100, {{1, 1}, {2, 3}}},
      {"column t alone too wide", {150, 20, 20}, 100, {{1, 1}, {2, 2}}},
  };
  for (const GroupCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ColumnGroups(c.widths, c.available), c.groups);
  }
}

WorkMeasures Measures() {
  WorkMeasures m;
  m.bodyHeight = 100;
  m.rowHeight = 10;
  m.lineHeight = 5;
  m.chartHeight = 60;
  m.gap = 2;
  return m;
}

std::string Describe(const std::vector<Page>& pages) {
  std::ostringstream out;
  for (size_t p = 0; p < pages.size(); ++p) {
    out << "page " << p + 1 << ":";
    for (const Piece& piece : pages[p]) {
      const char* kinds[] = {"table", "report", "chart", "analysis"};
      out << " " << kinds[static_cast<int>(piece.kind)] << piece.index << "[" << piece.first << "+" << piece.count
          << "]@" << piece.top << "h" << piece.height;
    }
    out << "\n";
  }
  return out.str();
}

TEST(PrintLayout, TheTableAloneBeforeAnyCalculation) {
  WorkMeasures m = Measures();
  m.dataRows = 5;
  m.columnGroups = 1;
  EXPECT_EQ(Describe(LayOut(m)), "page 1: table0[0+5]@0h60\n");
}

TEST(PrintLayout, ALongTableContinuesUnderItsHeaderRow) {
  WorkMeasures m = Measures();
  m.dataRows = 20;
  m.columnGroups = 2;
  // Nine rows under the header on a page of 100; the second group starts
  // where the first ends, after the gap, with five rows in the 68 left.
  EXPECT_EQ(Describe(LayOut(m)),
            "page 1: table0[0+9]@0h100\n"
            "page 2: table0[9+9]@0h100\n"
            "page 3: table0[18+2]@0h30 table1[0+5]@32h60\n"
            "page 4: table1[5+9]@0h100\n"
            "page 5: table1[14+6]@0h70\n");
}

TEST(PrintLayout, EachSeriesStartsAPageAndItsChartIsNeverCut) {
  WorkMeasures m = Measures();
  m.dataRows = 1;
  m.columnGroups = 1;
  // Series 0: 6 lines, the chart fits under them (30 + 2 + 60). Series 1:
  // 10 lines, the chart goes to the next page, its analysis after it.
  m.reportLines = {6, 10};
  m.analysisLines = {0, 12};
  EXPECT_EQ(Describe(LayOut(m)),
            "page 1: table0[0+1]@0h20\n"
            "page 2: report0[0+6]@0h30 chart0[0+0]@32h60\n"
            "page 3: report1[0+10]@0h50\n"
            "page 4: chart1[0+0]@0h60 analysis1[0+7]@62h35\n"
            "page 5: analysis1[7+5]@0h25\n");
}

TEST(PrintLayout, APageTakesOneLineHoweverSmall) {
  WorkMeasures m = Measures();
  m.bodyHeight = 3;
  m.dataRows = 2;
  m.columnGroups = 1;
  EXPECT_EQ(Describe(LayOut(m)), "page 1: table0[0+1]@0h20\npage 2: table0[1+1]@0h20\n");
}

TEST(PrintLayout, TheRuleIsTheClosingEntrysLastLine) {
  EXPECT_TRUE(IsRuleLine(std::string(report::kRuleWidth, '-')));
  EXPECT_FALSE(IsRuleLine(std::string(report::kRuleWidth - 1, '-')));
  EXPECT_FALSE(IsRuleLine(std::string(report::kRuleWidth - 1, '-') + " "));
  EXPECT_FALSE(IsRuleLine(""));
}

// The report's text as the window holds it: the entries joined by line feeds.
class Lines : public CalculationSink {
 public:
  void Entry(std::string_view entry) override {
    std::string line;
    for (const char c : entry) {
      if (c == '\n') {
        lines.push_back(line);
        line.clear();
      } else {
        line += c;
      }
    }
    lines.push_back(line);
  }
  std::vector<std::string> lines;
};

DataTable Table(const std::vector<std::vector<const char*>>& series) {
  DataTable table;
  table.ApplyShape(static_cast<int>(series[0].size()), static_cast<int>(series.size()));
  for (size_t c = 0; c < series.size(); ++c) {
    for (size_t r = 0; r < series[c].size(); ++r) {
      table.SetCell(static_cast<int>(c) + 1, static_cast<int>(r) + 1, series[c][r]);
    }
  }
  return table;
}

TEST(ReportOutline, EachSeriesFromItsHeadingToItsRule) {
  // A title with a line feed in it takes two lines of the report.
  DataTable table = Table({{"2", "4", "5", "4", "5"}, {"1", "3", "2", "6", "7"}, {"1", "", "3", "4", "5"}});
  table.SetCell(2, 0, "Y2\nвторой");
  TableParameters parameters;
  parameters.SetDataRows(5);
  parameters.SetSeriesCount(3);
  Lines lines;
  ReportOutline outline(lines);
  EXPECT_THROW(Calculate(table, parameters, '.', outline, nullptr), CalculationError);
  // The third series failed and is left out.
  ASSERT_EQ(outline.Series().size(), 2u);
  const int rows = 5;
  const int lead = parameters.LeadPeriod();
  // Title; then per series an empty line, the heading, four values, the
  // formula and an empty line, the header and an empty line, the rows, an
  // empty line and the turning points, an empty line, the forecast header
  // and an empty line, the forecast rows, an empty line, the coefficient and
  // the rule.
  const int perSeries = 1 + 1 + 4 + 2 + 2 + rows + 2 + 3 + lead + 3;
  EXPECT_EQ(outline.Series()[0], (LineRange{1, 1 + perSeries}));
  EXPECT_EQ(outline.Series()[1], (LineRange{1 + perSeries, 1 + 2 * perSeries + 1}));
  const std::string heading = Utf8ToCp1251("   Прогнозные значения по Y");
  for (const LineRange& range : outline.Series()) {
    EXPECT_EQ(lines.lines[static_cast<size_t>(range.first)], "");
    EXPECT_EQ(lines.lines[static_cast<size_t>(range.first) + 1].rfind(heading, 0), 0u);
    EXPECT_TRUE(IsRuleLine(lines.lines[static_cast<size_t>(range.end) - 1]));
  }
}

}  // namespace
}  // namespace vega::print
