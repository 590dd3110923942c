#ifndef CORE_READ_ERRORS_H
#define CORE_READ_ERRORS_H

#include <cstdint>
#include <string>

#include "core/errors.h"

namespace vega {

// The refusals that every reader of outside text shares, files and the
// clipboard alike. A reader of bytes knows only the line of a fault; the
// caller, which knows where the bytes came from, puts the source before it.

// The refusal of a shape that needs more than kMaxTableCells cells, whatever
// the file's format.
Error TableTooLarge(std::int64_t cols, std::int64_t rows);

// A cell longer than kMaxCellLength characters, beginning on `line`.
class CellTooLong : public Error {
 public:
  explicit CellTooLong(int line);
};

// Throws CellTooLong for a cell of `length` characters met on `line` (from 1).
void RequireCellLength(size_t length, int line);

// A quote opened on `line` and never closed.
class UnclosedQuote : public Error {
 public:
  explicit UnclosedQuote(int line);
  int Line() const { return line_; }

 private:
  int line_;
};

// Text with no cell in it, from a file (the path in the platform's own
// bytes) or the clipboard: "Файл PATH не содержит таблицы." and "Буфер
// обмена не содержит таблицы.".
Error NoTableInFile(const std::string& path);
Error NoTableInClipboard();

// A file that is no text table (XML, HTML, a picture, a binary): "Файл PATH
// не является таблицей данных: ожидается файл .tdt, CSV или текст с
// разделителями.".
Error NotATable(const std::string& path);

// A reader's fault put after its source: "Ошибка в файле PATH: ..." (the
// path in the platform's own bytes) and "Ошибка в буфере обмена: ...".
Error InFile(const std::string& path, const Error& fault);
Error InClipboard(const Error& fault);

// A clipboard text longer than a table file may be, taken as a table.
Error ClipboardTextTooLong();

}  // namespace vega

#endif
