#ifndef CORE_TABLE_READING_H
#define CORE_TABLE_READING_H

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/csv_dialect.h"
#include "core/data_table.h"
#include "core/progress.h"
#include "core/table_records.h"
#include "core/workbook.h"

namespace vega {

// Reading a table from a file, whatever its format: the file's bytes, what
// they are, and the reader that takes them.

// Whether a file name calls for CSV: it ends with ".csv", in any case.
bool IsCsvFileName(std::string_view path);
// Whether a file name calls for a table file: it ends with ".tdt", in any
// case.
bool IsTableFileName(std::string_view path);

// A whole file's bytes. Fails with "Cannot open file %s", a SystemError with
// the errno (EISDIR for a folder, EINVAL for anything else but a regular
// file), and "Table file too large: %s". The path is the platform's own
// bytes and goes into the message unchanged. The meter is told one pass
// over the file's bytes as they are read.
std::string ReadFileBytes(const std::string& path, ProgressMeter& meter = ProgressMeter::None());
// The bytes of an open stream (standard input, a pipe) up to its end, under
// the same limit; `name` stands for the stream in the messages.
std::string ReadStreamBytes(int fd, const std::string& name);

// Whether the bytes are a spreadsheet's workbook: they start with a ZIP or a
// compound-document signature.
bool IsWorkbook(std::string_view bytes);

// Whether the file at `path` starts as a workbook does; false for a file that
// cannot be read. "Сохранить" never writes over one.
bool IsWorkbookFile(const std::string& path);

// Whether the bytes are no text table: XML or HTML (the first character
// that is no blank is "<"), a NUL in the first 4 KiB outside UTF-16 or
// UTF-32 text, a PNG, JPEG, GIF or PDF signature.
bool IsNoTextTable(std::string_view bytes);

// How a file was written, so that saving it writes it alike.
struct FileForm {
  bool delimited = false;  // CSV or delimited text; a table file otherwise
  CsvDialect dialect;      // of delimited text
  RecordsTaken taken;      // of delimited text and a workbook's sheet: what its table took
  bool workbook = false;   // a workbook's sheet, which is never written back
};

// Reads a file into the table by what it is: CSV when the name ends with
// ".csv" or the text starts with a UTF-16 or UTF-32 byte-order mark; a table
// file when the name ends with ".tdt", or when its lines are a table file's
// (HasTableFileLines); CSV or delimited text otherwise, whatever the name.
// `decimal` is the table's separator, which CSV numbers are brought to; `form`, when given, gets how the file is written. An .xlsx or
// .ods workbook, whatever its name, is read by its content: the sheet
// `choose` gives (without one, the first that holds a cell) becomes records
// that the same rules take; false, with nothing changed, when `choose` gives
// none. Refused with nothing changed: a damaged, encrypted or unknown
// workbook ("Ошибка в файле %s: книга электронной таблицы повреждена или не
// поддерживается."), a sheet with no cell ("Файл %s не содержит
// таблицы."); a legacy .xls, whatever its name ("Файл %s — книга
// электронной таблицы. ..."); a file that is no text table (NotATable); a
// cell too long ("Ошибка в файле %s: ячейка в строке %d длиннее 1048576
// знаков."); a quote that no quote closes ("Ошибка в файле %s: незакрытая
// кавычка в строке %d."); a shape beyond kMaxTableCells (the refusal of a
// table too large); CSV with no cell, nothing but line breaks, separators
// and blanks ("Файл %s не содержит таблицы."). With `limits` false
// delimited text is taken whole (MakeTable). The progress is told the
// reading of the bytes and the reader's passes over them as one work;
// stopped by it, the reader throws Stopped, and the table may hold part of
// the file. A workbook's sheet is unpacked after the reading, untold.
bool ReadTableFile(DataTable& table, const std::string& path, char decimal, const SheetChoice& choose = {},
                   FileForm* form = nullptr, bool limits = true, Progress* progress = nullptr);
// The same for bytes already read from `path`, the name the messages give.
// With `byName` false the source has no file name to go by (standard
// input): only the bytes decide the format.
bool ReadTableOfBytes(DataTable& table, std::string bytes, const std::string& path, bool byName, char decimal,
                      const SheetChoice& choose, FileForm* form, bool limits = true,
                      ProgressMeter& meter = ProgressMeter::None());

}  // namespace vega

#endif
