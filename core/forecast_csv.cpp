/*
 * Flattens the completed series into one block under a header, a record per position. The trend
 * values come from a single list shared by the series, so the series must be in the order in which
 * their values were appended.
 */
#include "core/forecast_csv.h"

#include "core/cp1251.h"
#include "core/number_text.h"
#include "core/position_labels.h"

namespace vega {

TextBlock ForecastRecords(const std::vector<SeriesForecast>& series, const std::vector<std::string>& forecastList,
                          const std::vector<std::string>& labels, char decimal) {
  static const std::vector<std::string> header = {Utf8ToCp1251("Ряд"), "t", Utf8ToCp1251("Метка"), "Yp(t)",
                                                  Utf8ToCp1251("Нижняя граница"), Utf8ToCp1251("Верхняя граница")};
  TextBlock records = {header};
  // Runs on across the series: with N = 3 and L = 2 the second series starts at index 5.
  long long line = 0;
  for (const SeriesForecast& one : series) {
    // The lead period is at least 1, so the first row gives N.
    const int dataRows = one.rows.empty() ? 0 : one.rows.front().t - 1;
    for (int t = 1; t <= dataRows; ++t) {
      // Observed positions have no interval; the two empty fields keep the record six wide.
      records.push_back({one.title, FormatInteger(t), LabelOf(labels, t), ForecastLine(forecastList, line++), "", ""});
    }
    for (const ForecastRow& row : one.rows) {
      records.push_back({one.title, FormatInteger(row.t), LabelOf(labels, row.t), ForecastLine(forecastList, line++),
                         FormatGeneral(row.lower, decimal), FormatGeneral(row.upper, decimal)});
    }
  }
  return records;
}

}  // namespace vega
