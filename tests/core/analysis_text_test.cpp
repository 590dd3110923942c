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
       {"Y2", {5, 4, 6, 5, 7, 6, 8, 7, 9, 8, 10, 9, 11, 10}}}};
  const std::string text = analysis_text::AnalysisText(AnalyzeCalculation(values, 95), ',');
  EXPECT_EQ(Cp1251ToUtf8(text), Fixture("analysis_text_years.txt"));
}

TEST(AnalysisText, TwoObservationsSayWhatHasNoValue) {
  const CalculationValues values{2, 2, {{"Y1", {3.5, 7.25}}}};
  const std::string text = analysis_text::AnalysisText(AnalyzeCalculation(values, 99), '.');
  EXPECT_EQ(Cp1251ToUtf8(text), Fixture("analysis_text_two.txt"));
}

TEST(AnalysisText, TitlesCarryTheLevel) {
  EXPECT_EQ(Cp1251ToUtf8(analysis_text::PredictionIntervalTitle(90)), "Интервал прогноза (90 %)");
  EXPECT_EQ(Cp1251ToUtf8(analysis_text::ConfidenceIntervalTitle(99)), "Доверительный интервал тренда (99 %)");
}

}  // namespace
}  // namespace vega
