#include "core/trend_fit.h"

#include "core/checked_math.h"
#include "core/errors.h"
#include "core/number_text.h"

namespace vega {

// Every step goes through the checked operations.
using namespace fp;

namespace {

// The time of the data row at index i is its position: column 0 holds
// labels (years, quarters, anything) and is never read.
long double TimeOf(size_t i) { return static_cast<long double>(i + 1); }

// Means, sums and coefficients.
TrendFit FitCoefficients(const DataTable& table, int seriesColumn, char decimal) {
  TrendFit fit;
  fit.n = table.RowCount() - 1;
  const auto rows = static_cast<size_t>(fit.n);
  fit.y.resize(rows);
  for (int row = 1; row <= fit.n; ++row) {
    const std::string& text = table.Cell(seriesColumn, row);
    if (!TryParseNumber(text, decimal, fit.y[static_cast<size_t>(row - 1)])) {
      throw CalculationError(FailedCell{seriesColumn, row, text});
    }
  }

  // Step 1: running means of quotients, rounded to single at every row; this
  // is not the same as dividing a sum at the end, and the last bits show it.
  const long double n = fit.n;
  for (size_t i = 0; i < rows; ++i) {
    fit.ycp = ToSingle(Add(fit.ycp, Div(fit.y[i], n)));
    fit.tcp = ToSingle(Add(fit.tcp, Div(TimeOf(i), n)));
  }

  // Step 2: the sums, with the distance rounded to double for SumTT and both
  // factors rounded to single for SumTY.
  for (size_t i = 0; i < rows; ++i) {
    const double d = ToDouble(Sub(TimeOf(i), fit.tcp));
    fit.sumTT = ToSingle(Add(fit.sumTT, Mul(d, d)));
    const float dY = ToSingle(Sub(fit.y[i], fit.ycp));
    const float dT = ToSingle(Sub(TimeOf(i), fit.tcp));
    fit.sumTY = ToSingle(Add(fit.sumTY, Mul(dY, dT)));
  }

  // Step 3: the intercept uses the slope already rounded to single.
  fit.a1 = ToSingle(Div(fit.sumTY, fit.sumTT));
  fit.a0 = ToSingle(Sub(fit.ycp, Mul(fit.a1, fit.tcp)));

  fit.residuals.assign(rows + 1, 0.0f);
  return fit;
}

// The residual row of data row j (1 to n), in order; also accumulates SumE2
// and stores the residual.
ResidualRow FitResidualRow(TrendFit& fit, int j) {
  const auto i = static_cast<size_t>(j - 1);
  const long double yj = fit.y[i];
  const long double tj = j;
  ResidualRow row;
  row.position = j;
  row.yp = ToSingle(Add(Mul(j, fit.a1), fit.a0));
  row.e = ToSingle(Sub(yj, row.yp));
  row.e2 = ToSingle(Mul(row.e, row.e));
  fit.residuals[i] = row.e;
  fit.sumE2 = ToDouble(Add(fit.sumE2, row.e2));
  row.dy = ToSingle(Sub(yj, fit.ycp));
  row.ty = ToSingle(Mul(Sub(tj, fit.tcp), row.dy));
  const double d = ToDouble(Sub(tj, fit.tcp));
  row.tt = ToSingle(Mul(d, d));
  row.y = ToSingle(yj);
  return row;
}

void FitStandardError(TrendFit& fit, int dataRows) {
  const double variance = ToDouble(Div(fit.sumE2, static_cast<long double>(dataRows) - 1));
  fit.s = ToDouble(fp::Sqrt(variance));
}

}  // namespace

TrendFit FitTrend(const DataTable& table, int seriesColumn, int dataRows, char decimal, FitSteps* steps) {
  TrendFit fit = FitCoefficients(table, seriesColumn, decimal);
  if (steps != nullptr) steps->Coefficients(fit);
  for (int j = 1; j <= fit.n; ++j) {
    const ResidualRow row = FitResidualRow(fit, j);
    if (steps != nullptr) steps->Residual(row);
  }
  FitStandardError(fit, dataRows);
  return fit;
}

}  // namespace vega
