// The tables of a series read back from the report's lines: the cells that
// "Копировать таблицы" puts on the clipboard, the numbers as printed.
#include "core/report_tables.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/calculate.h"
#include "core/cp1251.h"
#include "core/errors.h"
#include "core/position_labels.h"

namespace vega {
namespace {

// The report's lines as the window shows them: each entry a line, a line
// feed inside an entry breaking it.
class Lines : public CalculationSink {
 public:
  void Entry(std::string_view entry) override {
    size_t start = 0;
    for (size_t end; (end = entry.find('\n', start)) != std::string_view::npos; start = end + 1) {
      lines.emplace_back(entry.substr(start, end - start));
    }
    lines.emplace_back(entry.substr(start));
  }
  std::vector<std::string> lines;
};

using Rows = std::vector<std::vector<std::string>>;

Rows Utf8(const TextBlock& block) {
  Rows rows;
  for (const auto& row : block) {
    rows.emplace_back();
    for (const std::string& cell : row) rows.back().push_back(Cp1251ToUtf8(cell));
  }
  return rows;
}

// The worked example (values 2, 4, 5, 4, 5; N = 5, L = 2) as the second of
// two series, with years in column t.
struct Worked {
  Worked() {
    parameters.SetDataRows(5);
    parameters.SetSeriesCount(2);
    table.ApplyShape(5, 2);
    const char* values[] = {"2", "4", "5", "4", "5"};
    for (int r = 1; r <= 5; ++r) {
      table.SetCell(0, r, std::to_string(2010 + r));
      table.SetCell(1, r, std::to_string(r * r));
      table.SetCell(2, r, values[r - 1]);
    }
  }
  DataTable table;
  TableParameters parameters;
};

// The series' lines from its heading line up to the next heading.
std::vector<std::string> SeriesLines(const std::vector<std::string>& lines, int series) {
  std::vector<std::string> taken;
  int heading = 0;
  for (const std::string& line : lines) {
    if (report::IsHeadingLine(line)) ++heading;
    if (heading == series) taken.push_back(line);
  }
  return taken;
}

TEST(ReportTables, WorkedExampleWithLabels) {
  Worked worked;
  Lines report;
  Calculate(worked.table, worked.parameters, '.', report, nullptr);
  const std::vector<std::string> lines = SeriesLines(report.lines, 2);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(Cp1251ToUtf8(lines.front()), "   Прогнозные значения по Y2");

  // The pieces of the worked example's residual and forecast rows.
  const Rows expected = {
      {"t", "Метка", "Y(t)", "(t-tcp)^2", "(t-tcp)(Yt-Ycp)", "Yp(t)", "E(t)", "E(t)^2", "(Yt-Ycp)"},
      {"1", "2011", "2.000000000", "4", "4.00000000000", "2.79999971389", "-0.7999997138", "0.6399995684623",
       "-2.000000000000"},
      {"2", "2012", "4.000000000", "1", "0.00000000000", "3.39999985694", "0.60000014305", "0.3600001633167",
       "0.0000000000000"},
      {"3", "2013", "5.000000000", "0", "0.00000000000", "4.00000000000", "1.00000000000", "1.0000000000000",
       "1.0000000000000"},
      {"4", "2014", "4.000000000", "1", "0.00000000000", "4.59999990463", "-0.5999999046", "0.3599998950958",
       "0.0000000000000"},
      {"5", "2015", "5.000000000", "4", "2.00000000000", "5.19999980926", "-0.1999998092", "0.0399999246001",
       "1.0000000000000"},
      {},
      {"t", "Метка", "k", "Yp(t)", "Нижняя граница", "Верхняя граница"},
      {"6", "2016", "1", "5.80000019073", "4.67750310897", "6.92249727249"},
      {"7", "2017", "2", "6.40000009536", "5.10385227203", "7.69614791870"},
  };
  EXPECT_EQ(Utf8(report::SeriesTables(lines, PositionLabels(worked.table, 7))), expected);
  // Without labels the column stays, empty.
  const TextBlock unlabelled = report::SeriesTables(lines, {});
  ASSERT_EQ(unlabelled.size(), expected.size());
  EXPECT_EQ(unlabelled[1][1], "");
}

// A failed series shows its residual rows so far and no forecast.
TEST(ReportTables, FailedSeriesHasNoForecast) {
  Worked worked;
  worked.table.SetCell(2, 4, "x");
  Lines report;
  EXPECT_THROW(Calculate(worked.table, worked.parameters, '.', report, nullptr), CalculationError);
  const std::vector<std::string> lines = SeriesLines(report.lines, 2);
  EXPECT_TRUE(report::SeriesTables(lines, {}).empty());
  const TextBlock first = report::SeriesTables(SeriesLines(report.lines, 1), {});
  EXPECT_EQ(first.size(), 1 + 5 + 1 + 1 + 2u);
  EXPECT_TRUE(report::SeriesTables({}, {}).empty());
}

}  // namespace
}  // namespace vega
