#include "core/table_file.h"

#include "core/errors.h"
#include "core/limits.h"
#include "core/number_text.h"
#include "core/read_errors.h"

namespace vega {
namespace {

// A count line's integer; a line that is none fails with its number beside
// the message, which quotes only its text.
std::int32_t ParseCount(std::string_view line, int lineNumber) {
  try {
    return ParseInteger(line);
  } catch (const Error& error) {
    throw LineError(error.what(), lineNumber);
  }
}

}  // namespace

void WriteTableFile(const DataTable& table, ByteSink& sink, Progress* progress) {
  // The count lines aside, the bytes of the file.
  ProgressMeter meter(progress, progress != nullptr ? TextBytesInShape(table, 2) : 0, 1);
  meter.NextPass();
  std::uint64_t written = 0;
  const auto writeLine = [&sink, &meter, &written](std::string_view line) {
    sink.Write(line);
    sink.Write("\r\n");
    written += line.size() + 2;
    meter.At(written);
  };
  writeLine(FormatInteger(table.ColCount()));
  writeLine(FormatInteger(table.RowCount()));
  std::string broken;
  for (int c = 0; c < table.ColCount(); ++c) {
    for (int r = 0; r < table.RowCount(); ++r) {
      const std::string& text = table.Cell(c, r);
      if (text.find_first_of("\r\n") == std::string::npos) {
        writeLine(text);
        continue;
      }
      broken = text;
      for (char& ch : broken) {
        if (ch == '\r' || ch == '\n') ch = ' ';
      }
      writeLine(broken);
    }
  }
}

std::string TableFileBytes(const DataTable& table) {
  StringSink sink;
  WriteTableFile(table, sink);
  return sink.Take();
}

std::string_view LineReader::Next() {
  // A plain loop: several times faster than find_first_of on long lines.
  const size_t n = rest_.size();
  size_t end = 0;
  while (end < n && rest_[end] != '\r' && rest_[end] != '\n') ++end;
  const std::string_view line = rest_.substr(0, end);
  // With "a\r\nb", end stops at 1 and moves to 2, the LF; three bytes are then dropped and "b"
  // remains.
  if (end + 1 < n && rest_[end] == '\r' && rest_[end + 1] == '\n') ++end;
  // Without a break end equals n, and the whole rest goes; end + 1 would reach past the view.
  rest_.remove_prefix(end < n ? end + 1 : n);
  return line;
}

bool HasTableFileLines(std::string_view bytes) {
  LineReader lines(bytes);
  std::int32_t cols = 0;
  std::int32_t rows = 0;
  if (!TryParseInteger(lines.Next(), cols) || !TryParseInteger(lines.Next(), rows) || cols < 1 || rows < 1) {
    return false;
  }
  // Counted without a line made: the lines of a large file are many.
  const std::int64_t cells = static_cast<std::int64_t>(cols) * rows;
  std::int64_t counted = 0;
  while (!lines.AtEnd() && counted <= cells) {
    lines.Next();
    ++counted;
  }
  return counted == cells;
}

void ReadTableBytes(DataTable& table, std::string_view bytes, ProgressMeter& meter) {
  LineReader lines(bytes);
  const auto at = [&meter, &bytes](const LineReader& reader) { meter.At(bytes.size() - reader.Remaining()); };
  const std::string_view colLine = lines.Next();
  const std::string_view rowLine = lines.Next();
  const std::int32_t colValue = ParseCount(colLine, 1);
  std::int32_t rowValue = 0;
  const bool rowsValid = TryParseInteger(rowLine, rowValue);
  const std::int64_t cols = colValue < 1 ? 1 : colValue;
  const std::int64_t rows = rowsValid ? (rowValue < 1 ? 1 : rowValue) : table.RowCount();
  if (cols * rows > kMaxTableCells) {
    throw TableTooLarge(colValue, rowsValid ? rowValue : table.RowCount());
  }
  // The cells' lengths before anything changes; a scan, nothing copied, and
  // none for a file no longer than a cell may be.
  meter.NextPass();
  if (rowsValid && bytes.size() > static_cast<std::uint64_t>(kMaxCellLength)) {
    LineReader cells = lines;
    for (std::int64_t i = 0; i < cols * rows; ++i) {
      at(cells);
      RequireCellLength(cells.Next().size(), static_cast<int>(3 + i));
    }
  }
  meter.NextPass();
  table.SetColCount(colValue);
  if (!rowsValid) ParseCount(rowLine, 2);  // throws with line 2's text
  DataTable::Batch batch(table);
  table.SetRowCount(rowValue);
  for (int c = 0; c < table.ColCount(); ++c) {
    for (int r = 0; r < table.RowCount(); ++r) {
      at(lines);
      table.SetCell(c, r, std::string(lines.Next()));
    }
  }
}

}  // namespace vega
