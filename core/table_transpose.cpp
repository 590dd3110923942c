/*
 * Copies each non-empty cell (c, r) to (r, c) of a new table sized with the counts swapped,
 * leaving the argument unchanged.
 */
#include "core/table_transpose.h"

namespace vega {

DataTable Transposed(const DataTable& table) {
  DataTable turned;
  turned.SetColCount(table.RowCount());
  turned.SetRowCount(table.ColCount());
  for (int c = 0; c < table.ColCount(); ++c) {
    for (int r = 0; r < table.RowCount(); ++r) {
      if (const std::string& text = table.Cell(c, r); !text.empty()) turned.SetCell(r, c, text);
    }
  }
  return turned;
}

}  // namespace vega
