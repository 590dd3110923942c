#ifndef CORE_ANALYSIS_TEXT_H
#define CORE_ANALYSIS_TEXT_H

#include <string>
#include <vector>

#include "core/trend_analysis.h"

// The trend analysis as text, in Windows-1251 like the report, with the
// report's decimal separator: one block per series. Coefficients, values
// in the series' units and forecasts in general format with 10 significant
// digits, the statistics without units with 4 decimals, percentages with 2.
namespace vega::analysis_text {

// "не определено: ряд постоянен" and the other reasons; "" for kNone.
const std::string& ReasonText(Undefined why);
// "линейная", "парабола", ...
const std::string& FormName(TrendForm form);
// The formula of a form with its coefficients' names: "a*b^t".
const std::string& FormFormula(TrendForm form);
// "Интервал прогноза (95 %)" and "Доверительный интервал тренда (95 %)".
std::string PredictionIntervalTitle(int level);
std::string ConfidenceIntervalTitle(int level);
// The verdicts.
const std::string& SignificanceText(bool significant);
const std::string& EquationText(bool significant);
const std::string& AccuracyText(bool accurate);
const std::string& RandomnessText(bool random);
const std::string& AutocorrelationText(Autocorrelation verdict);

// One series' block, its lines ended by line feeds.
std::string SeriesText(const SeriesAnalysis& analysis, char decimal);
// Every series' block, an empty line between two.
std::string AnalysisText(const std::vector<SeriesAnalysis>& analyses, char decimal);

}  // namespace vega::analysis_text

#endif
