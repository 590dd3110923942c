// The analysis text as a whole, against fixtures whose figures were checked
// against R's (fixtures/analysis_reference.txt holds the same series as its
// cases years14 and two): the layout, the texts of the verdicts and of the
// reasons, the decimal separator.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/analysis_text.h"
#include "core/cp1251.h"
#include "core/trend_analysis.h"

namespace vega {
namespace {

const std::string kFixtures = VEGA_CORE_FIXTURES;

std::string Fixture(const std::string& name) {
  std::ifstream in(kFixtures + "/" + name, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(AnalysisText, WholeTextOfTwoSeriesWithDecimalComma) {
  // Fourteen years, lead 3: the second series is not accurate and its
  // residuals are negatively autocorrelated.
  const CalculationValues values{
      14,
      3,
      {{"Y1", {2500, 2550, 2570, 2610, 2600, 2650, 2660, 2700, 2720, 2730, 2780, 2790, 2800, 2850}},
       {"Y2", {5, 4, 6, 5, 7, 6, 8, 7, 9, 8, 10, 9, 11, 10}}},
      {}};
  const std::string text = analysis_text::AnalysisText(AnalyzeCalculation(values, 95), ',');
  EXPECT_EQ(Cp1251ToUtf8(text), Fixture("analysis_text_years.txt"));
}

TEST(AnalysisText, TwoObservationsSayWhatHasNoValue) {
  const CalculationValues values{2, 2, {{"Y1", {3.5, 7.25}}}, {}};
  const std::string text = analysis_text::AnalysisText(AnalyzeCalculation(values, 99), '.');
  EXPECT_EQ(Cp1251ToUtf8(text), Fixture("analysis_text_two.txt"));
}

// The forecasts' labels stand beside t in both tables of forecasts; the
// columns after them move right by the labels' width. A numbered table's
// labels, its positions, add no column (the fixtures above).
TEST(AnalysisText, ForecastsCarryTheirLabels) {
  CalculationValues values{
      14, 3, {{"Y1", {2500, 2550, 2570, 2610, 2600, 2650, 2660, 2700, 2720, 2730, 2780, 2790, 2800, 2850}}}, {}};
  for (int year = 2010; year <= 2026; ++year) values.labels.push_back(std::to_string(year));
  values.labels[15] = Utf8ToCp1251("I кв. 2025");
  const std::vector<SeriesAnalysis> analyses = AnalyzeCalculation(values, 95);
  ASSERT_EQ(analyses.size(), 1u);
  EXPECT_EQ(analyses[0].intervals[0].label, "2024");
  const std::string text = Cp1251ToUtf8(analysis_text::SeriesText(analyses[0], ','));
  // The figures of the fixture's first series, "Метка" as wide as its longest
  // label and two blanks.
  for (const char* line : {
           "   t          Метка       Yp(t)               Интервал прогноза (95 %)                Доверительный "
           "интервал тренда (95 %)\n",
           "   15         2024        2866,703297         2835,802912         2897,603682         2851,51279      "
           "    2881,893804\n",
           "   16         I кв. 2025  2891,692308         2859,978616         2923,406",
           "   t          Метка       линейная            парабола",
           "   17         2026        2916,681319         2907,532967",
       }) {
    EXPECT_NE(text.find(line), std::string::npos) << line;
  }
}

TEST(AnalysisText, TitlesCarryTheLevel) {
  EXPECT_EQ(Cp1251ToUtf8(analysis_text::PredictionIntervalTitle(90)), "Интервал прогноза (90 %)");
  EXPECT_EQ(Cp1251ToUtf8(analysis_text::ConfidenceIntervalTitle(99)), "Доверительный интервал тренда (99 %)");
}

}  // namespace
}  // namespace vega
