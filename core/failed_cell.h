#ifndef CORE_FAILED_CELL_H
#define CORE_FAILED_CELL_H

#include <string>

#include "core/data_table.h"
#include "core/errors.h"

namespace vega {

// The sentence that says which cell failed the calculation and why, beside
// the input error in the window's message box and on vega-report's standard
// error (UTF-8): "Ряд «Y1», наблюдение 3 (2014): 'н/д' не является числом."
// or "...: ячейка пуста."; the label of column 0 in the parenthesis, left out
// with it when empty. Title, label and text are quoted as messages quote
// input (core/input_excerpt.h).
std::string FailedCellSentence(const DataTable& table, const FailedCell& cell);

}  // namespace vega

#endif
