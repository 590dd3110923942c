/*
 * Keeps three integers within their limits and lets an action follow a real change.
 */
#include "core/table_parameters.h"

namespace vega {
namespace {

int Clamp(int value, int low, int high) { return value < low ? low : (value > high ? high : value); }

void Store(int& field, int value, int low, int high, const std::function<void()>& action) {
  const int clamped = Clamp(value, low, high);
  // Compared after clamping: with 600 data rows stored, a request for 700 changes nothing and runs
  // no action.
  if (clamped == field) return;
  field = clamped;
  if (action) action();
}

}  // namespace

void TableParameters::SetDataRows(int value) {
  Store(dataRows_, value, kMinDataRows, kMaxDataRows, onDataRowsChanged);
}

void TableParameters::SetSeriesCount(int value) {
  Store(seriesCount_, value, kMinSeriesCount, kMaxSeriesCount, onSeriesCountChanged);
}

void TableParameters::SetLeadPeriod(int value) {
  Store(leadPeriod_, value, kMinLeadPeriod, kMaxLeadPeriod, nullptr);
}

// Nothing is clamped here, so the values must be ones the getters gave earlier.
void TableParameters::Restore(int dataRows, int seriesCount, int leadPeriod) {
  dataRows_ = dataRows;
  seriesCount_ = seriesCount;
  leadPeriod_ = leadPeriod;
}

}  // namespace vega
