#include "core/table_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/csv_file.h"
#include "core/errors.h"
#include "core/limits.h"
#include "core/number_text.h"

namespace vega {
namespace {

std::string_view LineAt(const std::vector<std::string_view>& lines, size_t index) {
  return index < lines.size() ? lines[index] : std::string_view();
}

struct FileCloser {
  int fd;
  ~FileCloser() { ::close(fd); }
};

// Calls `visit` with every line of the bytes, as SplitLines cuts them.
template <typename Visit>
void ForEachLine(std::string_view bytes, Visit visit) {
  size_t start = 0;
  const size_t n = bytes.size();
  for (size_t i = 0; i < n; ++i) {
    const char c = bytes[i];
    if (c != '\r' && c != '\n') continue;
    visit(bytes.substr(start, i - start));
    if (c == '\r' && i + 1 < n && bytes[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < n) visit(bytes.substr(start));
}

[[noreturn]] void FailOpen(const std::string& path) { throw Error("Cannot open file " + path); }

}  // namespace

Error TableTooLarge(std::int64_t cols, std::int64_t rows) {
  return Error("Table too large: " + FormatInteger(cols) + " columns x " + FormatInteger(rows) + " rows (at most " +
               FormatInteger(kMaxTableCells) + " cells)");
}

std::vector<std::string> WriteTableLines(const DataTable& table) {
  std::vector<std::string> lines;
  lines.reserve(2 + static_cast<size_t>(table.ColCount()) * static_cast<size_t>(table.RowCount()));
  lines.push_back(FormatInteger(table.ColCount()));
  lines.push_back(FormatInteger(table.RowCount()));
  for (int c = 0; c < table.ColCount(); ++c) {
    for (int r = 0; r < table.RowCount(); ++r) {
      std::string text = table.Cell(c, r);
      for (char& ch : text) {
        if (ch == '\r' || ch == '\n') ch = ' ';
      }
      lines.push_back(std::move(text));
    }
  }
  return lines;
}

std::string TableFileBytes(const std::vector<std::string>& lines) {
  size_t size = 0;
  for (const auto& line : lines) size += line.size() + 2;
  std::string bytes;
  bytes.reserve(size);
  for (const auto& line : lines) {
    bytes += line;
    bytes += "\r\n";
  }
  return bytes;
}

std::vector<std::string_view> SplitLines(std::string_view bytes) {
  // Counted first, so that a file of thousands of lines takes one allocation.
  size_t count = 0;
  ForEachLine(bytes, [&count](std::string_view) { ++count; });
  std::vector<std::string_view> lines;
  lines.reserve(count);
  ForEachLine(bytes, [&lines](std::string_view line) { lines.emplace_back(line); });
  return lines;
}

void ReadTableLines(DataTable& table, const std::vector<std::string_view>& lines) {
  const std::int32_t colValue = ParseInteger(LineAt(lines, 0));
  std::int32_t rowValue = 0;
  const bool rowsValid = TryParseInteger(LineAt(lines, 1), rowValue);
  const std::int64_t cols = colValue < 1 ? 1 : colValue;
  const std::int64_t rows = rowsValid ? (rowValue < 1 ? 1 : rowValue) : table.RowCount();
  if (cols * rows > kMaxTableCells) {
    throw TableTooLarge(colValue, rowsValid ? rowValue : table.RowCount());
  }
  table.SetColCount(colValue);
  if (!rowsValid) ParseInteger(LineAt(lines, 1));  // throws with line 2's text
  DataTable::Batch batch(table);
  table.SetRowCount(rowValue);
  // Each column bottom up, so that its storage is sized once.
  for (int c = 0; c < table.ColCount(); ++c) {
    const size_t first = 2 + static_cast<size_t>(c) * static_cast<size_t>(table.RowCount());
    for (int r = table.RowCount() - 1; r >= 0; --r) {
      table.SetCell(c, r, std::string(LineAt(lines, first + static_cast<size_t>(r))));
    }
  }
}

std::string ReadFileBytes(const std::string& path) {
  // Non-blocking, so that a pipe or device named by the path cannot hang the
  // program before the check below refuses it.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) FailOpen(path);
  const FileCloser closer{fd};
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) FailOpen(path);
  const auto tooLarge = [&path] { return Error("Table file too large: " + path); };
  if (static_cast<std::uint64_t>(info.st_size) > kMaxTableFileBytes) throw tooLarge();
  std::string bytes;
  bytes.reserve(static_cast<size_t>(info.st_size));
  char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      FailOpen(path);
    }
    bytes.append(buffer, static_cast<size_t>(got));
    // The file may grow while it is read.
    if (bytes.size() > kMaxTableFileBytes) throw tooLarge();
  }
  return bytes;
}

void ReadTableFile(DataTable& table, const std::string& path, char decimal) {
  if (IsCsvFileName(path)) {
    ReadCsvFile(table, path, decimal);
  } else {
    ReadTableLines(table, SplitLines(ReadFileBytes(path)));
  }
}

}  // namespace vega
