#ifndef CORE_TABLE_READING_H
#define CORE_TABLE_READING_H

#include <string>
#include <string_view>

#include "core/data_table.h"
#include "core/progress.h"

namespace vega {

// Reading a table from a file, whatever its format: the file's bytes, what
// they are, and the reader that takes them.

// Whether a file name calls for CSV: it ends with ".csv", in any case.
bool IsCsvFileName(std::string_view path);

// A whole file's bytes. Fails with "Cannot open file %s", a SystemError with
// the errno (EISDIR for a folder, EINVAL for anything else but a regular
// file), and "Table file too large: %s". The path is the platform's own
// bytes and goes into the message unchanged. The meter is told one pass
// over the file's bytes as they are read.
std::string ReadFileBytes(const std::string& path, ProgressMeter& meter = ProgressMeter::None());
// The bytes of an open stream (standard input, a pipe) up to its end, under
// the same limit; `name` stands for the stream in the messages.
std::string ReadStreamBytes(int fd, const std::string& name);

// Whether the bytes are a spreadsheet's workbook, which only its program
// reads: they start with a ZIP or a compound-document signature.
bool IsWorkbook(std::string_view bytes);

// Reads a table file of either format into the table: CSV when the name ends
// with ".csv" in any case or the file starts with a UTF-16 or UTF-32
// byte-order mark (a spreadsheet's "Unicode text"), a table file otherwise.
// `decimal` is the table's separator, which CSV numbers are brought to. A
// workbook, whatever its name, fails with "Файл %s — книга электронной
// таблицы. ..." and changes nothing. A cell too long fails with
// "Ошибка в файле %s: ячейка в строке %d длиннее 1048576 знаков.", a quote
// that no quote closes with "Ошибка в файле %s: незакрытая кавычка в строке
// %d.", a shape beyond kMaxTableCells with the refusal of a table too large,
// and CSV with no cell (nothing but line breaks, separators and blanks) with
// "Файл %s не содержит таблицы.". The progress is told the reading of the
// bytes and the reader's passes over them as one work; stopped by it, the
// reader throws Stopped, and the table may hold part of the file.
void ReadTableFile(DataTable& table, const std::string& path, char decimal, Progress* progress = nullptr);
// The same for bytes already read from `source`, the name the messages give.
// With `byName` false the source has no file name to go by (standard
// input): only the bytes decide the format.
void ReadTableOfBytes(DataTable& table, const std::string& bytes, const std::string& source, bool byName,
                      char decimal);

}  // namespace vega

#endif
