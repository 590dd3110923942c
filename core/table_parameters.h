#ifndef CORE_TABLE_PARAMETERS_H
#define CORE_TABLE_PARAMETERS_H

#include <functional>

#include "core/limits.h"

namespace vega {

// The three integers chosen in the parameters dialog. Setting a field clamps
// the value into its limits; its change action runs once, after the store,
// and only when the stored value really changed.
class TableParameters {
 public:
  int DataRows() const { return dataRows_; }
  int SeriesCount() const { return seriesCount_; }
  int LeadPeriod() const { return leadPeriod_; }

  void SetDataRows(int value);
  void SetSeriesCount(int value);
  void SetLeadPeriod(int value);
  // Puts back values taken earlier without running the change actions (undo
  // and redo): the table is put back by the same step.
  void Restore(int dataRows, int seriesCount, int leadPeriod);

  std::function<void()> onDataRowsChanged;
  std::function<void()> onSeriesCountChanged;

 private:
  int dataRows_ = kDefaultDataRows;
  int seriesCount_ = kDefaultSeriesCount;
  int leadPeriod_ = kDefaultLeadPeriod;
};

}  // namespace vega

#endif
