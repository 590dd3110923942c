#ifndef TESTS_UI_DOCUMENT_STATE_H
#define TESTS_UI_DOCUMENT_STATE_H

#include <string>
#include <vector>

#include "core/document.h"

namespace vega {

// The document's parts for a test of one window that builds its state by
// hand: a table out of step with its parameters, results of its own, the
// separators of a locale.
struct DocumentState {
  static DataTable& Table(Document& document) { return document.table_; }
  static std::vector<std::string>& ForecastList(Document& document) { return document.forecastList_; }
  static std::vector<SeriesForecast>& LastForecasts(Document& document) { return document.lastForecasts_; }
  static LocaleSeparators& Separators(Document& document) { return document.separators_; }
};

}  // namespace vega

#endif
