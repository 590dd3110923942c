/*
 * Joins the series title from row 0, the row's label from column 0 and the text carried by the
 * failure, not the table's current one, into one sentence.
 */
#include "core/failed_cell.h"

#include "core/input_excerpt.h"
#include "core/number_text.h"

namespace vega {

std::string FailedCellSentence(const DataTable& table, const FailedCell& cell) {
  std::string sentence = "Ряд «" + ExcerptCp1251(table.Cell(cell.column, 0)) + "», наблюдение " + FormatInteger(cell.row);
  if (const std::string& label = table.Cell(0, cell.row); !label.empty()) sentence += " (" + ExcerptCp1251(label) + ")";
  sentence += ": ";
  return sentence + (cell.text.empty() ? std::string("ячейка пуста.") : "'" + ExcerptCp1251(cell.text) + "' не является числом.");
}

}  // namespace vega
