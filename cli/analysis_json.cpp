/*
 * Builds the JSON object of one series' trend analysis by appending text piece by piece, so keys
 * come out in the order of the statements. JsonAnalysis drives it: small helpers turn figures,
 * optional verdicts and enum values into JSON tokens, and larger ones nest those into objects and
 * arrays. A result without a value becomes null and its key stays, so a reader finds the same
 * top-level keys for every series. Nothing is shared between calls.
 */
#include "cli/analysis_json.h"

#include <optional>
#include <vector>

#include "cli/json.h"
#include "core/analysis_text.h"
#include "core/cp1251.h"

namespace cli {
namespace {

// The enumerator's numeric value is the index, so the keys must stand in the order of TrendForm's
// values, and a new form needs its key at the matching place.
const char* FormKey(vega::TrendForm form) {
  static const char* const kKeys[] = {"linear", "parabola", "exponential", "hyperbola", "logarithmic", "power"};
  return kKeys[static_cast<size_t>(form)];
}

const char* VerdictKey(vega::Autocorrelation verdict) {
  static const char* const kKeys[] = {"positive", "inconclusive", "none", "negative"};
  return kKeys[static_cast<size_t>(verdict)];
}

std::string Number(const vega::Figure& figure) { return figure.Defined() ? JsonNumber(figure.value) : "null"; }

std::string Boolean(const std::optional<bool>& verdict) {
  if (!verdict) return "null";
  return *verdict ? "true" : "false";
}

// Adds quotes without escaping, which suits only the fixed keys above; free text goes through
// JsonString.
std::string Quoted(const char* key) { return std::string("\"") + key + "\""; }

// An undefined figure keeps its place: 1.5, undefined, 2.5 gives [1.5, null, 2.5], so positions
// still match the input. An empty vector gives [].
std::string Numbers(const std::vector<vega::Figure>& figures) {
  std::string out = "[";
  for (size_t i = 0; i < figures.size(); ++i) {
    if (i > 0) out += ", ";
    out += Number(figures[i]);
  }
  return out + "]";
}

std::string CoefficientObject(const vega::Coefficient& c) {
  return "{\"value\": " + Number(c.value) + ", \"se\": " + Number(c.se) + ", \"t\": " + Number(c.t) +
         ", \"significant\": " + Boolean(c.significant) + "}";
}

std::string FormObject(const vega::FormFit& form) {
  const bool applicable = form.notApplicable == vega::Undefined::kNone;
  std::string out = "{\"form\": " + Quoted(FormKey(form.form));
  // The std::string is needed because + cannot join two plain character pointers.
  out += std::string(", \"applicable\": ") + (applicable ? "true" : "false");
  // The reason text is in Windows-1251, so it is converted to UTF-8 before being quoted.
  out += ", \"reason\": " +
         (applicable ? "null" : JsonString(vega::Cp1251ToUtf8(vega::analysis_text::ReasonText(form.notApplicable))));
  out += ", \"coefficients\": " + (applicable ? Numbers(form.coefficients) : "null");
  out += ", \"r2\": " + Number(form.r2) + ", \"s\": " + Number(form.s) + ", \"mape\": " + Number(form.mape);
  out += ", \"forecast\": " + (applicable ? Numbers(form.forecast) : "null");
  return out + "}";
}

}  // namespace

std::string JsonAnalysis(const vega::SeriesAnalysis& a) {
  std::string out = "{\"n\": " + std::to_string(a.n) + ", \"level\": " + std::to_string(a.level);
  out += ", \"a0\": " + CoefficientObject(a.a0) + ", \"a1\": " + CoefficientObject(a.a1);
  out += ", \"t_critical\": " + Number(a.tCritical) + ", \"r2\": " + Number(a.r2);
  out += ", \"f\": {\"value\": " + Number(a.f) + ", \"critical\": " + Number(a.fCritical) +
         ", \"significant\": " + Boolean(a.equationSignificant) + "}";
  out += ", \"s\": " + Number(a.s) + ", \"mape\": " + Number(a.mape);
  const vega::DurbinWatsonTest& dw = a.durbinWatson;
  out += ", \"dw\": {\"value\": " + Number(dw.d) + ", \"dl\": " + Number(dw.lower) + ", \"du\": " + Number(dw.upper) +
         ", \"verdict\": " + (dw.verdict ? Quoted(VerdictKey(*dw.verdict)) : "null") + "}";
  const vega::TextbookTurningPoints& tp = a.turningPoints;
  // The count and bound are written as plain integers with no undefined state of their own, so
  // this one flag turns all three members to null.
  const bool counted = tp.why == vega::Undefined::kNone;
  out += ", \"turning_points\": {\"count\": " + (counted ? std::to_string(tp.count) : "null") +
         ", \"bound\": " + (counted ? std::to_string(tp.bound) : "null") +
         ", \"random\": " + Boolean(counted ? std::optional<bool>(tp.random) : std::nullopt) + "}";
  std::string prediction;
  std::string confidence;
  for (const vega::IntervalRow& row : a.intervals) {
    // Each pass appends to both lists, so a non-empty prediction means that both need a separator.
    if (!prediction.empty()) {
      prediction += ", ";
      confidence += ", ";
    }
    const std::string t = std::to_string(row.t);
    prediction += "{\"t\": " + t + ", \"label\": " + JsonString(vega::Cp1251ToUtf8(row.label)) +
                  ", \"yp\": " + Number(row.yp) + ", \"lower\": " + Number(row.predictionLower) +
                  ", \"upper\": " + Number(row.predictionUpper) + "}";
    confidence += "{\"t\": " + t + ", \"lower\": " + Number(row.confidenceLower) +
                  ", \"upper\": " + Number(row.confidenceUpper) + "}";
  }
  out += ", \"prediction\": [" + prediction + "], \"confidence\": [" + confidence + "]";
  out += ", \"forms\": [";
  for (size_t i = 0; i < a.forms.size(); ++i) {
    if (i > 0) out += ", ";
    out += FormObject(a.forms[i]);
  }
  out += "], \"best\": " + (a.best ? Quoted(FormKey(*a.best)) : "null");
  return out + "}";
}

}  // namespace cli
