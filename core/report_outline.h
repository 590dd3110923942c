#ifndef CORE_REPORT_OUTLINE_H
#define CORE_REPORT_OUTLINE_H

#include <string_view>
#include <vector>

#include "core/calculate.h"

namespace vega {

// Lines first ... end - 1 of a text.
struct LineRange {
  int first = 0;
  int end = 0;
  bool operator==(const LineRange& other) const { return first == other.first && end == other.end; }
};

// Where each completed series' entries stand among the report's lines, as
// the report window shows them (an entry a line, a line feed inside one
// breaking it), told while the entries pass on to the next sink.
class ReportOutline : public CalculationSink {
 public:
  explicit ReportOutline(CalculationSink& next) : next_(next) {}
  void Entry(std::string_view entry) override;
  void SeriesCompleted(SeriesResult result) override;

  // Series after series, from its heading entry's leading empty line to its
  // closing rule. A series that failed half-way is not among them.
  const std::vector<LineRange>& Series() const { return series_; }
  std::vector<LineRange> TakeSeries() { return std::move(series_); }

 private:
  CalculationSink& next_;
  int lines_ = 0;
  // Where the series under way began; -1 before the title is passed.
  int seriesStart_ = -1;
  std::vector<LineRange> series_;
};

}  // namespace vega

#endif
