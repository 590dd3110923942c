/*
 * Shrinks a table's shape to the calculation limits and leaves a table already within them
 * untouched.
 */
#include "core/table_limits.h"

#include "core/limits.h"

namespace vega {

// The sentence names the limits by their values.
static_assert(kMaxDataRows == 600 && kMaxSeriesCount == 50);

bool CutToLimits(DataTable& table) {
  const bool cut = table.RowCount() > kMaxDataRows + 1 || table.ColCount() > kMaxSeriesCount + 1;
  if (!cut) return false;
  DataTable::Batch batch(table);
  // The extra one is the header row: 700 rows become 601.
  if (table.RowCount() > kMaxDataRows + 1) table.SetRowCount(kMaxDataRows + 1);
  if (table.ColCount() > kMaxSeriesCount + 1) table.SetColCount(kMaxSeriesCount + 1);
  return true;
}

}  // namespace vega
