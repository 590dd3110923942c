#ifndef CORE_LIMITS_H
#define CORE_LIMITS_H

#include <cstdint>

namespace vega {

// The parameters' limits and start-up values.
inline constexpr int kMinDataRows = 1;
inline constexpr int kMaxDataRows = 600;
inline constexpr int kDefaultDataRows = 5;
inline constexpr int kMinSeriesCount = 1;
inline constexpr int kMaxSeriesCount = 50;
inline constexpr int kDefaultSeriesCount = 1;
inline constexpr int kMinLeadPeriod = 1;
inline constexpr int kMaxLeadPeriod = 50;
inline constexpr int kDefaultLeadPeriod = 2;

// The table's start-up shape.
inline constexpr int kInitialColCount = 5;
inline constexpr int kInitialRowCount = 5;

// A table file may bring any counts; more cells than this are refused so that
// a damaged or hostile file cannot exhaust memory.
inline constexpr std::int64_t kMaxTableCells = 4194304;
// Table files are read whole; larger ones are refused before reading.
inline constexpr std::uint64_t kMaxTableFileBytes = 256ull * 1024 * 1024;
// The characters a cell holds at most. A file or a paste with a longer cell
// is refused and the cell editor takes no more, so that memory follows the
// table's cells and no single field is copied at the size of a whole file.
inline constexpr std::int64_t kMaxCellLength = 1048576;

}  // namespace vega

#endif
