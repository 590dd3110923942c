/*
 * Turns a fitted line into trend values and forecast rows with interval bounds. ForecastSeries
 * makes one row per lead step, while AppendForecastList evaluates the same line from position 1,
 * so both give the same value at a forecast position. Intermediate results are rounded to double
 * or single at fixed points, and changing those points can change the last digits.
 */
#include "core/forecast.h"

#include <algorithm>

#include "core/checked_math.h"
#include "core/number_text.h"

namespace vega {

// Every step goes through the checked operations.
using namespace fp;

namespace {

// 1/N + 1 + d^2/SumTT for a position t, rounded to double as it is stored.
double IntervalFactor(const TrendFit& fit, int dataRows, int t) {
  const double d = ToDouble(Sub(t, fit.tcp));
  const double q = ToDouble(Div(Mul(d, d), fit.sumTT));
  // With N = 4, tcp = 2.5 and sumTT = 5, position 5 gives d = 2.5, q = 1.25 and the factor 0.25 +
  // 1 + 1.25 = 2.5.
  return ToDouble(Add(Add(Div(1, dataRows), 1), q));
}

float TrendValue(const TrendFit& fit, long long position) {
  return ToSingle(Add(Mul(static_cast<long double>(position), fit.a1), fit.a0));
}

ForecastRow ForecastAt(const TrendFit& fit, int dataRows, int k) {
  ForecastRow row;
  row.k = k;
  row.t = dataRows + k;
  row.yp = TrendValue(fit, row.t);
  row.halfWidth = ToSingle(Mul(fp::Sqrt(IntervalFactor(fit, dataRows, row.t)), fit.s));
  // The bounds start from the value and half-width already rounded to single, so they agree with
  // the stored fields.
  row.upper = ToSingle(Add(row.yp, row.halfWidth));
  row.lower = ToSingle(Sub(row.yp, row.halfWidth));
  return row;
}

}  // namespace

float StudentCoefficient(const TrendFit& fit, int dataRows) {
  return ToSingle(fp::Sqrt(IntervalFactor(fit, dataRows, dataRows + 1)));
}

std::vector<ForecastRow> ForecastSeries(const TrendFit& fit, int dataRows, int leadPeriod,
                                        const std::function<void(const ForecastRow&)>& onRow) {
  std::vector<ForecastRow> rows;
  rows.reserve(static_cast<size_t>(std::max(leadPeriod, 0)));
  for (int k = 1; k <= leadPeriod; ++k) {
    rows.push_back(ForecastAt(fit, dataRows, k));
    // A receiver keeps the rows made before a later step throws, though the vector is then lost.
    if (onRow) onRow(rows.back());
  }
  return rows;
}

void AppendForecastList(std::vector<std::string>& list, const TrendFit& fit, int dataRows, int leadPeriod,
                        char decimal) {
  // Made whole before anything is appended: a failing series adds no line.
  std::vector<std::string> lines;
  // Widened before the addition, so that N + L cannot overflow an int.
  const long long count = static_cast<long long>(dataRows) + leadPeriod;
  lines.reserve(static_cast<size_t>(count));
  for (long long j = 1; j <= count; ++j) lines.push_back(FormatGeneral(TrendValue(fit, j), decimal));
  list.insert(list.end(), std::make_move_iterator(lines.begin()), std::make_move_iterator(lines.end()));
}

const std::string& ForecastLine(const std::vector<std::string>& list, long long index) {
  static const std::string kEmpty;
  // The sign is tested first, since a negative index cast to unsigned would become a huge one.
  return index >= 0 && static_cast<unsigned long long>(index) < list.size() ? list[static_cast<size_t>(index)]
                                                                             : kEmpty;
}

}  // namespace vega
