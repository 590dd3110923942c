/*
 * Composes the messages for outside text that cannot be taken as a table. The functions hand back
 * an Error and leave the throwing to others, except RequireCellLength, which throws by itself.
 * InFile and InClipboard build a new Error from the text of another, so the type of the first, and
 * the line an UnclosedQuote carries, do not pass through them.
 */
#include "core/read_errors.h"

#include "core/limits.h"
#include "core/number_text.h"

namespace vega {

Error TableTooLarge(std::int64_t cols, std::int64_t rows) {
  return Error("Table too large: " + FormatInteger(cols) + " columns x " + FormatInteger(rows) + " rows (at most " +
               FormatInteger(kMaxTableCells) + " cells)");
}

CellTooLong::CellTooLong(int line)
    : Error("ячейка в строке " + FormatInteger(line) + " длиннее " + FormatInteger(kMaxCellLength) + " знаков.") {}

void RequireCellLength(size_t length, int line) {
  // A cell of exactly kMaxCellLength still passes.
  if (length > static_cast<std::uint64_t>(kMaxCellLength)) throw CellTooLong(line);
}

UnclosedQuote::UnclosedQuote(int line)
    : Error("незакрытая кавычка в строке " + FormatInteger(line) + "."), line_(line) {}

Error NoTableInFile(const std::string& path) { return Error("Файл " + path + " не содержит таблицы."); }

Error NotATable(const std::string& path) {
  return Error("Файл " + path + " не является таблицей данных: ожидается файл .tdt, CSV или текст с разделителями.");
}

Error NoTableInClipboard() { return Error("Буфер обмена не содержит таблицы."); }

Error InFile(const std::string& path, const Error& fault) {
  return Error("Ошибка в файле " + path + ": " + fault.what());
}

Error InClipboard(const Error& fault) { return Error(std::string("Ошибка в буфере обмена: ") + fault.what()); }

Error ClipboardTextTooLong() {
  // The shift by 20 turns bytes into whole units of 1048576 bytes, dropping a remainder.
  return InClipboard(Error("текст длиннее " + FormatInteger(static_cast<std::int64_t>(kMaxTableFileBytes >> 20)) +
                           " МБ."));
}

}  // namespace vega
