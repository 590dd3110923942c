#ifndef CORE_TABLE_READING_H
#define CORE_TABLE_READING_H

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/data_table.h"
#include "core/workbook.h"

namespace vega {

// Reading a table from a file, whatever its format: the file's bytes, what
// they are, and the reader that takes them.

// Whether a file name calls for CSV: it ends with ".csv", in any case.
bool IsCsvFileName(std::string_view path);

// A whole file's bytes. Fails with "Cannot open file %s", a SystemError with
// the errno (EISDIR for a folder, EINVAL for anything else but a regular
// file), and "Table file too large: %s". The path is the platform's own
// bytes and goes into the message unchanged.
std::string ReadFileBytes(const std::string& path);

// Whether the bytes are a spreadsheet's workbook: they start with a ZIP or a
// compound-document signature.
bool IsWorkbook(std::string_view bytes);

// Whether the file at `path` starts as a workbook does; false for a file that
// cannot be read. "Сохранить" never writes over one.
bool IsWorkbookFile(const std::string& path);


// Reads a table file of either format into the table: CSV when the name ends
// with ".csv" in any case or the file starts with a UTF-16 or UTF-32
// byte-order mark (a spreadsheet's "Unicode text"), a table file otherwise.
// `decimal` is the table's separator, which CSV numbers are brought to.
// An .xlsx or .ods workbook, whatever its name, is read by its content: the
// sheet `choose` gives (without one, the first that holds a cell) becomes
// records that the CSV rules take; false, with nothing changed, when
// `choose` gives none. A damaged, encrypted or unknown workbook fails with
// "Ошибка в файле %s: книга электронной таблицы повреждена или не
// поддерживается.", a sheet with no cell with "Файл %s не содержит
// таблицы.". A legacy .xls fails with "Файл %s — книга электронной
// таблицы. ..." and changes nothing. A cell too long fails with
// "Ошибка в файле %s: ячейка в строке %d длиннее 1048576 знаков.", a quote
// that no quote closes with "Ошибка в файле %s: незакрытая кавычка в строке
// %d.", a shape beyond kMaxTableCells with the refusal of a table too large,
// and CSV with no cell (nothing but line breaks, separators and blanks) with
// "Файл %s не содержит таблицы.".
void ReadTableFile(DataTable& table, const std::string& path, char decimal);
bool ReadTableFile(DataTable& table, const std::string& path, char decimal, const SheetChoice& choose);

}  // namespace vega

#endif
