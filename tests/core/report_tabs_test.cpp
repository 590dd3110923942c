// The report's tab stops: laid out in a monospaced font, every column after a
// tab starts at the same character on every row of its table, for numbers
// of every length the columns let through.
#include "core/report_tabs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/report.h"

namespace vega {
namespace {

// Where each character after a tab stands, a tab moving to the first stop
// beyond the text before it.
std::vector<int> ColumnsAfterTabs(const std::string& line) {
  const std::vector<int>& stops = report::ReportTabStops();
  std::vector<int> columns;
  int x = 0;
  bool afterTab = false;
  for (const char c : line) {
    if (c == '\t') {
      int next = (x / report::kTabStopAfterLast + 1) * report::kTabStopAfterLast;
      for (const int stop : stops) {
        if (stop > x) {
          next = stop;
          break;
        }
      }
      x = next;
      afterTab = true;
      continue;
    }
    if (afterTab) columns.push_back(x);
    afterTab = false;
    ++x;
  }
  return columns;
}

// The header line of an entry ("\n...\n" entries hold it between breaks).
std::string HeaderLine(const std::string& entry) {
  const size_t start = entry.front() == '\n' ? 1 : 0;
  return entry.substr(start, entry.find('\n', start) - start);
}

// Values whose texts fill their columns or leave them nearly empty.
ResidualRow Residual(int position, float y, float tt) {
  ResidualRow row;
  row.position = position;
  row.y = y;
  row.tt = tt;
  row.ty = -123.25f;
  row.yp = 1e20f;
  row.e = -0.5f;
  row.e2 = 3e-5f;
  row.dy = 7;
  return row;
}

TEST(ReportTabs, ResidualColumnsInLine) {
  const ResidualRow rows[] = {
      Residual(1, 2, 0),                       // the shortest position and (t-tcp)^2
      Residual(600, -12345.5f, 89700.25f),     // the longest of a 600-row table
      Residual(999999999, 1e30f, 99999992.f),  // every column full
      Residual(7, 1e20f, 1e9f),                // Y's and (t-tcp)^2's scientific forms, shorter
      Residual(1234567890, -3e38f, 123456792.f), // positions and squares cut to their columns
  };
  std::vector<int> first;
  for (const ResidualRow& row : rows) {
    std::string entry;
    report::AppendResidualRowEntry(entry, row, ',');
    SCOPED_TRACE(entry);
    const std::vector<int> columns = ColumnsAfterTabs(entry);
    ASSERT_EQ(columns.size(), 2u);
    if (first.empty()) first = columns;
    EXPECT_EQ(columns, first);
  }
  // The header's Y(t) and (t-tcp)(Yt-Ycp) over them.
  const std::vector<int> header = ColumnsAfterTabs(HeaderLine(report::ResidualHeaderEntry()));
  ASSERT_EQ(header.size(), 7u);
  EXPECT_EQ(header[0], first[0]);
  EXPECT_EQ(header[2], first[1]);
}

TEST(ReportTabs, ForecastColumnsInLine) {
  const int counts[][2] = {{6, 1}, {650, 50}, {99999999, 99999999}, {123456789, 1}};
  std::vector<int> first;
  for (const auto& count : counts) {
    ForecastRow row;
    row.t = count[0];
    row.k = count[1];
    row.yp = -1e20f;
    row.lower = 2;
    row.upper = 3e38f;
    std::string entry;
    report::AppendForecastRowEntry(entry, row, '.');
    SCOPED_TRACE(entry);
    const std::vector<int> columns = ColumnsAfterTabs(entry);
    ASSERT_EQ(columns.size(), 3u);
    if (first.empty()) first = columns;
    EXPECT_EQ(columns, first);
  }
  const std::vector<int> header = ColumnsAfterTabs(HeaderLine(report::ForecastHeaderEntry()));
  ASSERT_EQ(header.size(), 5u);
  EXPECT_EQ(std::vector<int>(header.begin(), header.begin() + 3), first);
}

}  // namespace
}  // namespace vega
