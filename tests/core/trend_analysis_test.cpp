// The trend analysis against figures computed outside the project: R's lm,
// summary, predict, qt, qf and qnorm on 26 series
// (fixtures/make_analysis_reference.R wrote analysis_reference.txt), and
// the Durbin-Watson table against its exact bounds
// (fixtures/make_durbin_watson.py wrote durbin_watson_exact.txt).
//
// Tolerances: coefficients, forecasts and the critical values to 1e-9
// relative (with 1e-13 of the series' largest magnitude for a coefficient
// that is zero); what is made of the residual sum within 1e-12 of the
// series' sum of squared deviations, through that sum: S'^2, se^2 and the
// squared half-widths are proportional to it, 1/t^2 too, R^2 is 1 - SSE/SST,
// F gives SSE = SST (n - 2)/(F + n - 2), and d times SSE is the sum of the
// squared differences.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "core/durbin_watson_table.h"
#include "core/trend_analysis.h"

namespace vega {
namespace {

const std::string kFixtures = VEGA_CORE_FIXTURES;

// One case of the reference file: each line's name and its values.
struct ReferenceCase {
  std::string name;
  std::map<std::string, std::vector<std::string>> lines;
  // Kept apart from the map because a case has several interval lines under the same key, and the
  // map holds one entry for a key.
  std::vector<std::vector<std::string>> intervals;

  // A missing key gives an empty list instead of an exception; it is static so that the returned
  // reference outlives the call. Callers that then use at(0) get an exception rather than a read
  // past the end.
  const std::vector<std::string>& Line(const std::string& key) const {
    static const std::vector<std::string> kNone;
    const auto found = lines.find(key);
    return found == lines.end() ? kNone : found->second;
  }
};

// Each line is a key followed by values separated by blanks. A "case" line opens a record and
// later lines go into the newest one, so it has to come first. A file that cannot be opened gives
// no cases, which the minimum count in MatchesR reports.
std::vector<ReferenceCase> ReadReference() {
  std::ifstream in(kFixtures + "/analysis_reference.txt");
  std::vector<ReferenceCase> cases;
  std::string text;
  while (std::getline(in, text)) {
    std::istringstream line(text);
    std::string key;
    line >> key;
    std::vector<std::string> values;
    for (std::string value; line >> value;) values.push_back(value);
    if (key == "case") {
      cases.push_back({values.at(0), {}, {}});
    } else if (key == "interval") {
      cases.back().intervals.push_back(values);
    } else if (key == "form") {
      // The form's name becomes part of the key so that the forms do not overwrite each other:
      // "form parabola few4" is stored as "form_parabola" with the value "few4".
      cases.back().lines["form_" + values.at(0)] = {values.at(1)};
    } else if (key != "end") {
      cases.back().lines[key] = values;
    }
  }
  return cases;
}

bool IsNa(const std::string& value) { return value == "NA"; }
// std::stod throws on "NA", so callers test with IsNa first.
double Number(const std::string& value) { return std::stod(value); }

// Three outcomes: "NA" gives no value, "TRUE" true, and other text false. Comparing optionals
// therefore also checks whether a verdict was possible at all.
std::optional<bool> Verdict(const std::string& value) {
  if (IsNa(value)) return std::nullopt;
  return value == "TRUE";
}

// The checks of one case, with the scales its tolerances are taken from.
class Comparison {
 public:
  // The scale is the largest magnitude in the series: 8 for the values -8 and 3. The sum of
  // squared deviations is read from the reference, not computed here, and fixes the tolerance for
  // sums of squares.
  explicit Comparison(const ReferenceCase& reference) : r_(reference) {
    for (const std::string& v : r_.Line("y")) {
      y_.push_back(Number(v));
      scale_ = std::max(scale_, std::fabs(y_.back()));
    }
    sst_ = Number(r_.Line("sst").at(0));
    sseTolerance_ = 1e-12 * sst_;
  }

  const std::vector<double>& Values() const { return y_; }

  // A negative scale stands for the series' own largest magnitude; 0 leaves a purely relative
  // tolerance. For a reference of 200 and a magnitude of 50 the allowance is 2e-7 + 5e-12. The
  // second term matters when the reference is zero or close to it.
  void Value(const char* what, const Figure& mine, const std::string& ref, double scale = -1) const {
    SCOPED_TRACE(what);
    if (!Same(mine, ref)) return;
    const double tolerance = 1e-9 * std::fabs(Number(ref)) + 1e-13 * (scale < 0 ? scale_ : scale);
    EXPECT_NEAR(mine.value, Number(ref), tolerance);
  }

  // A figure whose `power` is proportional to the residual sum `sse`.
  void ThroughSse(const char* what, const Figure& mine, const std::string& ref, double power, double sse) const {
    // The 0 passed for "NA" is only a placeholder: with defined false the comparison stops before
    // using it.
    ThroughSse(what, mine, !IsNa(ref), IsNa(ref) ? 0 : Number(ref), power, sse);
  }
  // Compares powers of the figures, so that an error in the residual sum carries over in
  // proportion. With a total sum of 1000 and a residual sum of 10, the sum's tolerance is 1e-9, or
  // 1e-10 of the residual sum, and that share is allowed on the power.
  void ThroughSse(const char* what, const Figure& mine, bool defined, double ref, double power, double sse) const {
    SCOPED_TRACE(what);
    EXPECT_EQ(mine.Defined(), defined);
    if (!mine.Defined() || !defined) return;
    const double expected = std::pow(std::fabs(ref), power);
    const double got = std::pow(std::fabs(mine.value), power);
    // A perfect fit has no residual sum to divide by, so the figures themselves are compared,
    // within a tiny share of the series' magnitude.
    if (sse == 0) {
      EXPECT_NEAR(mine.value, ref, 1e-13 * scale_);
      return;
    }
    // The added 2e-9 covers a relative error of 1e-9 in the figure itself, which roughly doubles
    // when squared.
    EXPECT_NEAR(got, expected, expected * (sseTolerance_ / sse + 2e-9));
  }

  void Sse(const char* what, double mine, double ref) const {
    SCOPED_TRACE(what);
    EXPECT_NEAR(mine, ref, sseTolerance_);
  }

  double Sst() const { return sst_; }
  double SseTolerance() const { return sseTolerance_; }

 private:
  // Both without value, or both with one.
  static bool Same(const Figure& mine, const std::string& ref) {
    // A value on one side only is recorded as a failure here; the caller then stops, so it never
    // parses "NA" or compares a figure without value.
    EXPECT_EQ(mine.Defined(), !IsNa(ref));
    return mine.Defined() && !IsNa(ref);
  }

  // A reference, not a copy: the case must outlive the comparison.
  const ReferenceCase& r_;
  std::vector<double> y_;
  double scale_ = 0;
  double sst_ = 0;
  double sseTolerance_ = 0;
};

const char* FormKey(TrendForm form) {
  // Indexed by the enumerator's value, so the order must follow TrendForm. A form added there
  // without a key here would read past the end.
  static const char* const kKeys[] = {"linear", "parabola", "exponential", "hyperbola", "logarithmic", "power"};
  return kKeys[static_cast<size_t>(form)];
}

const char* AutocorrelationKey(const std::optional<Autocorrelation>& verdict) {
  if (!verdict) return "NA";
  // The order must follow the enumerators of Autocorrelation, as above.
  static const char* const kKeys[] = {"positive", "inconclusive", "none", "negative"};
  return kKeys[static_cast<size_t>(*verdict)];
}

// A form that cannot be fitted is checked for its reason only. For the others, a failed ASSERT
// leaves this function but not the calling test, so the remaining forms of that case are skipped
// while later cases still run.
void CompareForms(const ReferenceCase& r, const Comparison& c, const SeriesAnalysis& a) {
  for (const FormFit& form : a.forms) {
    const std::string key = FormKey(form.form);
    SCOPED_TRACE(key);
    const std::string state = r.Line("form_" + key).at(0);
    if (state == "few4") {
      EXPECT_EQ(form.notApplicable, Undefined::kFewForParabola);
      continue;
    }
    if (state == "notpositive") {
      EXPECT_EQ(form.notApplicable, Undefined::kNotPositive);
      continue;
    }
    ASSERT_EQ(form.notApplicable, Undefined::kNone);
    const std::vector<std::string>& coefficients = r.Line(key + "_coefficients");
    // The sizes must agree before the loop indexes both lists with one counter.
    ASSERT_EQ(form.coefficients.size(), coefficients.size());
    for (size_t i = 0; i < coefficients.size(); ++i) {
      // The second coefficient of the exponential and power forms has no unit.
      const bool unitless = i == 1 && (form.form == TrendForm::kExponential || form.form == TrendForm::kPower);
      c.Value("coefficient", form.coefficients[i], coefficients[i], unitless ? 1 : -1);
    }
    // The values stand in a fixed order: residual sum, R^2, S', then the mean percentage error.
    const std::vector<std::string>& figures = r.Line(key + "_figures");
    const double sse = Number(figures.at(0));
    ASSERT_TRUE(form.sse.Defined());
    c.Sse("sse", form.sse.value, sse);
    // R^2 is 1 - SSE/SST, so the tolerance of the sum is divided by SST. The other branch is
    // reached when at least one side has no value, and passes only if both lack it.
    if (figures.at(1) != "NA" && form.r2.Defined()) {
      EXPECT_NEAR(form.r2.value, Number(figures.at(1)), c.SseTolerance() / c.Sst());
    } else {
      EXPECT_EQ(form.r2.Defined(), figures.at(1) != "NA");
    }
    c.ThroughSse("S'", form.s, figures.at(2), 2, sse);
    // The scale of 1e4 allows an absolute 1e-9, whatever the size of the series.
    c.Value("mape", form.mape, figures.at(3), 1e4);
    const std::vector<std::string>& forecast = r.Line(key + "_forecast");
    ASSERT_EQ(form.forecast.size(), forecast.size());
    for (size_t i = 0; i < forecast.size(); ++i) c.Value("forecast", form.forecast[i], forecast[i]);
  }
  const std::string best = r.Line("best").at(0);
  EXPECT_EQ(a.best ? FormKey(*a.best) : "NA", best);
}

TEST(TrendAnalysis, MatchesR) {
  const std::vector<ReferenceCase> cases = ReadReference();
  // Without this, a missing or badly shortened reference file would give few cases or none, and
  // the loop would pass without checking much.
  ASSERT_GE(cases.size(), 20u);
  for (const ReferenceCase& r : cases) {
    SCOPED_TRACE(r.name);
    const Comparison c(r);
    const SeriesAnalysis a = AnalyzeSeries({"Y1", c.Values()}, std::stoi(r.Line("rows").at(0)),
                                           std::stoi(r.Line("lead").at(0)), std::stoi(r.Line("level").at(0)));
    const double sse = Number(r.Line("sse").at(0));
    // The first form is taken as the straight line: its residual sum is compared with the case's
    // own and used for d below. The order of the forms therefore matters here.
    ASSERT_TRUE(a.forms.front().sse.Defined());
    c.Sse("sse", a.forms.front().sse.value, sse);

    const Coefficient* mine[] = {&a.a0, &a.a1};
    const char* names[] = {"a0", "a1"};
    for (size_t i = 0; i < 2; ++i) {
      SCOPED_TRACE(names[i]);
      const std::vector<std::string>& ref = r.Line(names[i]);
      c.Value("value", mine[i]->value, ref.at(0));
      c.ThroughSse("se", mine[i]->se, ref.at(1), 2, sse);
      // t is the coefficient divided by its standard error, so 1/t^2 is what grows with the
      // residual sum; hence the power of -2.
      c.ThroughSse("t", mine[i]->t, ref.at(2), -2, sse);
      EXPECT_EQ(mine[i]->significant, Verdict(r.Line(std::string(names[i]) + "_significant").at(0)));
    }
    // Scale 0, because a critical value does not depend on the magnitude of the series.
    c.Value("t critical", a.tCritical, r.Line("t_critical").at(0), 0);
    const std::string& r2 = r.Line("r2").at(0);
    EXPECT_EQ(a.r2.Defined(), !IsNa(r2));
    if (a.r2.Defined() && !IsNa(r2)) {
      EXPECT_NEAR(a.r2.value, Number(r2), c.SseTolerance() / c.Sst());
    }
    const std::vector<std::string>& f = r.Line("f");
    EXPECT_EQ(a.f.Defined(), !IsNa(f.at(0)));
    if (a.f.Defined() && !IsNa(f.at(0))) {
      const double df = a.n - 2;
      // Turns F back into a residual sum. With SST = 100, n = 12 and F = 40 it gives 100 * 10 / 50
      // = 20, and indeed (100 - 20) / (20 / 10) = 40.
      c.Sse("F", c.Sst() * df / (a.f.value + df), c.Sst() * df / (Number(f.at(0)) + df));
    }
    c.Value("F critical", a.fCritical, f.at(1), 0);
    EXPECT_EQ(a.equationSignificant, Verdict(r.Line("f_significant").at(0)));
    c.ThroughSse("S'", a.s, r.Line("s").at(0), 2, sse);
    c.Value("mape", a.mape, r.Line("mape").at(0), 1e4);
    EXPECT_EQ(a.accurate, Verdict(r.Line("accurate").at(0)));

    const std::vector<std::string>& tp = r.Line("turning_points");
    // For "NA" some reason must be given, but which one is not compared.
    if (IsNa(tp.at(0))) {
      EXPECT_NE(a.turningPoints.why, Undefined::kNone);
    } else {
      EXPECT_EQ(a.turningPoints.why, Undefined::kNone);
      EXPECT_EQ(a.turningPoints.count, std::stoi(tp.at(0)));
      EXPECT_EQ(a.turningPoints.bound, std::stoi(tp.at(1)));
      EXPECT_EQ(a.turningPoints.random, Verdict(r.Line("random").at(0)));
    }

    const std::vector<std::string>& dw = r.Line("dw");
    EXPECT_EQ(a.durbinWatson.d.Defined(), !IsNa(dw.at(0)));
    if (a.durbinWatson.d.Defined() && !IsNa(dw.at(0))) {
      // Each d is multiplied by the residual sum from its own side, which leaves the sum of
      // squared differences of neighbouring residuals. That sum can be held to the same absolute
      // tolerance.
      c.Sse("d SSE", a.durbinWatson.d.value * a.forms.front().sse.value, Number(dw.at(0)) * sse);
    }
    c.Value("dL", a.durbinWatson.lower, dw.at(1), 0);
    c.Value("dU", a.durbinWatson.upper, dw.at(2), 0);
    EXPECT_STREQ(AutocorrelationKey(a.durbinWatson.verdict), r.Line("dw_verdict").at(0).c_str());

    ASSERT_EQ(a.intervals.size(), r.intervals.size());
    for (size_t k = 0; k < r.intervals.size(); ++k) {
      const IntervalRow& row = a.intervals[k];
      const std::vector<std::string>& ref = r.intervals[k];
      SCOPED_TRACE("t = " + ref.at(0));
      EXPECT_EQ(row.t, std::stoi(ref.at(0)));
      c.Value("yp", row.yp, ref.at(1));
      // The order must match the reference columns, which start at index 2 after t and the
      // forecast.
      const Figure* bounds[] = {&row.predictionLower, &row.predictionUpper, &row.confidenceLower,
                                &row.confidenceUpper};
      for (size_t i = 0; i < 4; ++i) {
        // The half-width's square is proportional to the residual sum.
        Figure halfWidth = *bounds[i];
        // The bound becomes its distance from the forecast: with a forecast of 10, the bounds 7
        // and 13 give -3 and 3, and both square to 9. A bound without value is left as it is.
        if (halfWidth.Defined()) halfWidth.value -= row.yp.value;
        const bool defined = !IsNa(ref.at(2 + i));
        c.ThroughSse("bound", halfWidth, defined, defined ? Number(ref.at(2 + i)) - Number(ref.at(1)) : 0, 2, sse);
      }
    }
    CompareForms(r, c, a);
  }
}

TEST(DurbinWatsonTable, RowsWithinRoundingOfTheExactBounds) {
  std::ifstream in(kFixtures + "/durbin_watson_exact.txt");
  int rows = 0;
  // The loop ends when no further n can be read, which is also what happens at once if the file
  // did not open.
  for (int n; in >> n;) {
    double lower = 0;
    double upper = 0;
    in >> lower >> upper;
    SCOPED_TRACE(n);
    const std::optional<DurbinWatsonBounds> bounds = DurbinWatsonBoundsAt(n);
    ASSERT_TRUE(bounds);
    // Published to three decimals.
    EXPECT_NEAR(bounds->lower, lower, 0.0006);
    // Rounding to three decimals moves a bound by at most 0.0005; the tolerance is only slightly
    // wider.
    EXPECT_NEAR(bounds->upper, upper, 0.0006);
    ++rows;
  }
  // Catches a missing file or one that stopped being readable halfway, where the loop would end
  // early without a failure.
  EXPECT_EQ(rows, 49);
}

TEST(DurbinWatsonTable, BetweenRowsAndBeyond) {
  struct Case {
    int n;
    double lower;
    double upper;
  };
  // By hand: 40 and 45 give 1.442 ... 1.475 and 1.544 ... 1.566, two fifths
  // of the way; beyond 200, 2 - 1.645 * 2 / sqrt(n).
  const Case cases[] = {
      {42, 1.4552, 1.5528},
      {120, 1.654 + 0.4 * (1.720 - 1.654), 1.694 + 0.4 * (1.746 - 1.694)},
      {200, 1.758, 1.778},
      {201, 2 - 3.29 / std::sqrt(201.0), 2 - 3.29 / std::sqrt(201.0)},
      {600, 2 - 3.29 / std::sqrt(600.0), 2 - 3.29 / std::sqrt(600.0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    const std::optional<DurbinWatsonBounds> bounds = DurbinWatsonBoundsAt(c.n);
    ASSERT_TRUE(bounds);
    // For 42 the lower bound is 1.442 + 0.4 * 0.033 = 1.4552. At 200 the table's own row still
    // holds, with two different bounds; from 201 on the formula gives one value for both, about
    // 1.768 there.
    EXPECT_NEAR(bounds->lower, c.lower, 1e-12);
    EXPECT_NEAR(bounds->upper, c.upper, 1e-12);
  }
  // Too short a series gives an empty optional instead of bounds extended below the table.
  EXPECT_FALSE(DurbinWatsonBoundsAt(5));
}

}  // namespace
}  // namespace vega
