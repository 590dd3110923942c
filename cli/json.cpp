/*
 * Builds a JSON document as pieces of text that the caller joins. JsonOpening leaves the array of
 * series open, JsonSeries gives one object for it, and JsonClosing shuts the array and ends the
 * document. Text passes through JsonString, which expects UTF-8, so Windows-1251 text is converted
 * and a file name repaired before it. No state is kept between calls, so the order of the pieces
 * is the caller's to keep.
 */
#include "cli/json.h"

#include <charconv>

#include "cli/analysis_json.h"
#include "core/cp1251.h"
#include "core/report.h"

namespace cli {
namespace {

template <typename T>
std::string Shortest(T value) {
  // The longest double takes 24 characters, as -2.2250738585072014e-308 does, so the buffer cannot
  // run out and the error code needs no check. The decimal point is "." whatever the locale.
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

// UTF-8 with each malformed byte as U+FFFD, so that the document stays valid
// whatever bytes a file name holds.
std::string WellFormedUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  while (!bytes.empty()) {
    char encoded[vega::kMaxUtf8PerCodePoint];
    // NextUtf8 takes the bytes it reads off the front of the view, which is what ends the loop.
    out.append(encoded, vega::EncodeUtf8(vega::NextUtf8(bytes), encoded));
  }
  return out;
}

}  // namespace

std::string JsonString(std::string_view utf8) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out = "\"";
  for (const char c : utf8) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          out += "\\u00";
          out += kHex[(c >> 4) & 0xF];
          out += kHex[c & 0xF];
        } else {
          out += c;
        }
    }
  }
  return out + "\"";
}

std::string JsonNumber(float value) { return Shortest(value); }
std::string JsonNumber(double value) { return Shortest(value); }

std::string JsonLabels(const std::vector<std::string>& labels) {
  std::string out = "[";
  for (size_t i = 0; i < labels.size(); ++i) {
    if (i > 0) out += ", ";
    out += JsonString(vega::Cp1251ToUtf8(labels[i]));
  }
  return out + "]";
}

std::string JsonSeries(const vega::SeriesResult& series, const std::string& labels,
                       const vega::SeriesAnalysis* analysis) {
  const vega::TrendFit& fit = series.fit;
  std::string out = "{\"title\": " + JsonString(vega::Cp1251ToUtf8(series.title));
  out += ", \"Tcp\": " + JsonNumber(fit.tcp);
  out += ", \"Ycp\": " + JsonNumber(fit.ycp);
  out += ", \"a1\": " + JsonNumber(fit.a1);
  out += ", \"a0\": " + JsonNumber(fit.a0);
  out += ", \"S\": " + JsonNumber(fit.s);
  out += ", \"P\": " + std::to_string(series.turningPoints.p);
  out += std::string(", \"random\": ") + (series.turningPoints.isRandom ? "true" : "false");
  out += ", \"verdict\": " + JsonString(vega::Cp1251ToUtf8(vega::report::RandomnessWord(series.turningPoints.isRandom)));
  out += ", \"student\": " + JsonNumber(series.studentCoefficient);
  out += ", \"forecast\": [";
  bool first = true;
  for (const vega::ForecastRow& row : series.forecast) {
    if (!first) out += ", ";
    first = false;
    out += "{\"t\": " + std::to_string(row.t) + ", \"k\": " + std::to_string(row.k) +
           ", \"Yp\": " + JsonNumber(row.yp) + ", \"lower\": " + JsonNumber(row.lower) +
           ", \"upper\": " + JsonNumber(row.upper) + "}";
  }
  // The labels are a finished JSON array, so they go in as they are; JsonString would turn them
  // into one quoted string.
  out += "], \"labels\": " + labels;
  if (analysis != nullptr) out += ", \"analysis\": " + JsonAnalysis(*analysis);
  return out + "}";
}

std::string JsonOpening(int rows, int lead, const std::string* file) {
  // Without a file the member is left out, not written as null: 50 rows and a lead of 5 then open
  // with {"rows": 50, "lead": 5, "series": [.
  const std::string named = file != nullptr ? "\"file\": " + JsonString(WellFormedUtf8(*file)) + ", " : "";
  return "{" + named + "\"rows\": " + std::to_string(rows) + ", \"lead\": " + std::to_string(lead) + ", \"series\": [";
}

std::string JsonClosing(const char* error, const std::optional<vega::FailedCell>& cell) {
  std::string out = "], \"error\": ";
  if (error == nullptr) {
    out += "null";
  } else {
    std::string oneLine = error;
    for (char& c : oneLine) {
      if (c == '\n') c = ' ';
    }
    out += JsonString(oneLine);
  }
  out += ", \"cell\": ";
  if (cell) {
    out += "{\"column\": " + std::to_string(cell->column) + ", \"row\": " + std::to_string(cell->row) +
           ", \"text\": " + JsonString(vega::Cp1251ToUtf8(cell->text)) + "}";
  } else {
    out += "null";
  }
  return out + "}\n";
}

}  // namespace cli
