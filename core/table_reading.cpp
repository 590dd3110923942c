#include "core/table_reading.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/csv_reader.h"
#include "core/errors.h"
#include "core/limits.h"
#include "core/read_errors.h"
#include "core/table_file.h"
#include "core/text_encoding.h"

namespace vega {
namespace {

struct FileCloser {
  int fd;
  ~FileCloser() { ::close(fd); }
};

[[noreturn]] void FailOpen(const std::string& path, int errorNumber) {
  throw SystemError("Cannot open file " + path, errorNumber);
}

Error TooLarge(const std::string& path) { return Error("Table file too large: " + path); }

// Reads up to the end of the file or stream, within the file limit: a file
// may grow while it is read, and a stream tells no size before.
void AppendToEnd(int fd, const std::string& path, std::string& bytes) {
  char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      // A stream left non-blocking by whoever handed it over: wait for it.
      if (errno == EAGAIN || errno == EWOULDBLOCK) {
        pollfd ready{fd, POLLIN, 0};
        if (::poll(&ready, 1, -1) >= 0 || errno == EINTR) continue;
      }
      FailOpen(path, errno);
    }
    if (bytes.size() + static_cast<size_t>(got) > kMaxTableFileBytes) throw TooLarge(path);
    bytes.append(buffer, static_cast<size_t>(got));
  }
}

}  // namespace

bool IsCsvFileName(std::string_view path) {
  constexpr std::string_view kExtension = ".csv";
  if (path.size() < kExtension.size()) return false;
  const std::string_view tail = path.substr(path.size() - kExtension.size());
  return std::equal(tail.begin(), tail.end(), kExtension.begin(), [](char a, char b) {
    return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
  });
}

std::string ReadFileBytes(const std::string& path) {
  // Non-blocking, so that a pipe or device named by the path cannot hang the
  // program before the check below refuses it.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) FailOpen(path, errno);
  const FileCloser closer{fd};
  struct stat info {};
  if (::fstat(fd, &info) != 0) FailOpen(path, errno);
  // What read() says of a folder, and of another object unsuitable for it.
  if (!S_ISREG(info.st_mode)) FailOpen(path, S_ISDIR(info.st_mode) ? EISDIR : EINVAL);
  if (static_cast<std::uint64_t>(info.st_size) > kMaxTableFileBytes) throw TooLarge(path);
  std::string bytes;
  bytes.reserve(static_cast<size_t>(info.st_size));
  AppendToEnd(fd, path, bytes);
  return bytes;
}

std::string ReadStreamBytes(int fd, const std::string& name) {
  std::string bytes;
  AppendToEnd(fd, name, bytes);
  return bytes;
}

bool IsWorkbook(std::string_view bytes) {
  // A ZIP archive (.xlsx, .ods) or a compound document (.xls).
  return bytes.substr(0, 4) == std::string_view("PK\x03\x04", 4) || bytes.substr(0, 4) == "\xD0\xCF\x11\xE0";
}

void ReadTableFile(DataTable& table, const std::string& path, char decimal) {
  ReadTableOfBytes(table, ReadFileBytes(path), path, true, decimal);
}

void ReadTableOfBytes(DataTable& table, const std::string& bytes, const std::string& source, bool byName,
                      char decimal) {
  if (IsWorkbook(bytes)) {
    throw Error("Файл " + source + " — книга электронной таблицы. Сохраните лист в формате CSV и откройте CSV.");
  }
  try {
    if ((byName && IsCsvFileName(source)) || HasWideByteOrderMark(bytes)) {
      const CsvRefusal refusal = ReadCsvBytes(table, bytes, decimal);
      if (refusal.noCell) throw NoTableInFile(source);
      if (refusal.unclosedQuoteLine != 0) throw InFile(source, UnclosedQuote(refusal.unclosedQuoteLine));
    } else {
      ReadTableBytes(table, bytes);
    }
  } catch (const CellTooLong& fault) {
    throw InFile(source, fault);
  }
}

}  // namespace vega
