#include "core/report_outline.h"

#include <algorithm>
#include <utility>

namespace vega {

void ReportOutline::Entry(std::string_view entry) {
  // The first entry is the title; the first series begins after it.
  if (seriesStart_ < 0 && lines_ > 0) seriesStart_ = lines_;
  lines_ += 1 + static_cast<int>(std::count(entry.begin(), entry.end(), '\n'));
  next_.Entry(entry);
}

void ReportOutline::SeriesCompleted(SeriesResult result) {
  series_.push_back({seriesStart_, lines_});
  seriesStart_ = lines_;
  next_.SeriesCompleted(std::move(result));
}

}  // namespace vega
