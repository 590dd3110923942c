#ifndef CORE_TABLE_LIMITS_H
#define CORE_TABLE_LIMITS_H

#include "core/data_table.h"

namespace vega {

// No table calculates beyond kMaxDataRows observations and kMaxSeriesCount
// series: a file may bring a larger shape, which is cut to the limits, the
// cells beyond staying stored outside the shape.

// What the user is told, once, when a file's table was cut (UTF-8).
inline constexpr const char* kTableCutMessage =
    "Таблица больше допустимой (не более 600 наблюдений и 50 рядов): лишние строки и столбцы скрыты.";

// Cuts the shape to kMaxDataRows + 1 rows and kMaxSeriesCount + 1 columns;
// true when it was larger.
bool CutToLimits(DataTable& table);

}  // namespace vega

#endif
