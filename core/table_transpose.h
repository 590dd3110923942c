#ifndef CORE_TABLE_TRANSPOSE_H
#define CORE_TABLE_TRANSPOSE_H

#include "core/data_table.h"

namespace vega {

// The table turned: its rows become columns, the corner staying where it
// is, the titles becoming column 0 and column 0 the titles. Only the cells
// within the shape are turned.
DataTable Transposed(const DataTable& table);

}  // namespace vega

#endif
