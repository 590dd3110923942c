#ifndef CORE_TREND_FIT_H
#define CORE_TREND_FIT_H

#include <vector>

#include "core/data_table.h"

namespace vega {

// One row of the residual table.
struct ResidualRow {
  int position = 0;  // the row's place, 1 for the first data row
  float y = 0;
  float tt = 0;  // (t - Tcp)^2
  float ty = 0;  // (t - Tcp)(Y - Ycp)
  float yp = 0;  // the fitted value at the position
  float e = 0;   // the residual Y - Yp
  float e2 = 0;
  float dy = 0;  // Y - Ycp
};

// The least-squares line Yp(t) = a0 + a1 t of one series, t being the data
// row's position 1, 2, ..., n. Each field is
// stored in the precision the report is defined on; the arithmetic between
// stores is extended.
struct TrendFit {
  int n = 0;  // data rows: the table's RowCount - 1
  float tcp = 0;
  float ycp = 0;
  float sumTT = 0;
  float sumTY = 0;
  float a1 = 0;
  float a0 = 0;
  double sumE2 = 0;
  double s = 0;
  // The residuals in row order, followed by one trailing zero that the
  // turning-point test reads after the last residual.
  std::vector<float> residuals;
  // The numbers of the series' data cells, converted once.
  std::vector<long double> y;
};

// Watches the fit as it is made, so that a report can show each step as
// soon as it is known: the coefficients, then each residual row in order.
class FitSteps {
 public:
  virtual ~FitSteps() = default;
  virtual void Coefficients(const TrendFit& fit) = 0;
  virtual void Residual(const ResidualRow& row) = 0;
};

// Fits the series of a table column. The standard error uses the
// parameters' row count N (not n). A series cell that is not a number throws
// CalculationError naming the first such cell; a floating-point failure
// throws vega::Error, after the steps already made were shown.
TrendFit FitTrend(const DataTable& table, int seriesColumn, int dataRows, char decimal, FitSteps* steps = nullptr);

}  // namespace vega

#endif
