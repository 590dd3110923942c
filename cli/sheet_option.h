#ifndef CLI_SHEET_OPTION_H
#define CLI_SHEET_OPTION_H

#include <optional>
#include <string>

#include "core/table_reading.h"

namespace cli {

// The sheet `--sheet` names, as a choice of the core's reader: a number from
// 1 counts every sheet in workbook order, anything else is a sheet's exact
// name. A sheet that is not there is a UsageError
// "--sheet: no sheet 'X' in FILE (sheets: A, B)". Without the option the
// reader's own choice stands. `asked` is set when the file was a workbook.
vega::SheetChoice SheetByOption(const std::optional<std::string>& sheet, const std::string& file, bool& asked);

// The UsageError of `--sheet` with a file that is no workbook.
[[noreturn]] void ThrowNotAWorkbook(const std::string& file);

}  // namespace cli

#endif
