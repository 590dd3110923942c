#ifndef TESTS_CORE_TABLE_ROWS_H
#define TESTS_CORE_TABLE_ROWS_H

#include "core/data_table.h"
#include "core/text_block.h"

namespace vega {

// The table within its shape, row by row.
inline TextBlock Rows(const DataTable& table) {
  TextBlock rows;
  for (int r = 0; r < table.RowCount(); ++r) {
    auto& row = rows.emplace_back();
    for (int c = 0; c < table.ColCount(); ++c) row.push_back(table.Cell(c, r));
  }
  return rows;
}

}  // namespace vega

#endif
