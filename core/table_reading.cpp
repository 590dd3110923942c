#include "core/table_reading.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <fcntl.h>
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
      FailOpen(path, errno);
    }
    bytes.append(buffer, static_cast<size_t>(got));
    // The file may grow while it is read.
    if (bytes.size() > kMaxTableFileBytes) throw tooLarge();
  }
  return bytes;
}

bool IsWorkbook(std::string_view bytes) { return IsZipArchive(bytes) || IsLegacyWorkbook(bytes); }

bool IsWorkbookFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  const FileCloser closer{fd};
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return false;
  char head[4];
  ssize_t got = 0;
  do {
    got = ::read(fd, head, sizeof head);
  } while (got < 0 && errno == EINTR);
  return got > 0 && IsWorkbook(std::string_view(head, static_cast<size_t>(got)));
}

namespace {

// A workbook's sheet, its faults told with the file's name.
bool ReadWorkbook(DataTable& table, std::string bytes, const std::string& path, char decimal,
                  const SheetChoice& choose) {
  try {
    switch (ReadWorkbookBytes(table, std::move(bytes), decimal, choose)) {
      case WorkbookRead::kRead: return true;
      case WorkbookRead::kNotChosen: return false;
      case WorkbookRead::kNoTable: break;
    }
  } catch (const WorkbookDamaged& fault) {
    throw InFile(path, fault);
  } catch (const CellTooLong& fault) {
    throw InFile(path, fault);
  }
  throw NoTableInFile(path);
}

}  // namespace

void ReadTableFile(DataTable& table, const std::string& path, char decimal) {
  ReadTableFile(table, path, decimal, SheetChoice());
}

bool ReadTableFile(DataTable& table, const std::string& path, char decimal, const SheetChoice& choose) {
  std::string bytes = ReadFileBytes(path);
  if (IsLegacyWorkbook(bytes)) {
    throw Error("Файл " + path + " — книга электронной таблицы. Сохраните лист в формате CSV и откройте CSV.");
  }
  if (IsZipArchive(bytes)) return ReadWorkbook(table, std::move(bytes), path, decimal, choose);
  try {
    if (IsCsvFileName(path) || HasWideByteOrderMark(bytes)) {
      const CsvRefusal refusal = ReadCsvBytes(table, bytes, decimal);
      if (refusal.noCell) throw NoTableInFile(path);
      if (refusal.unclosedQuoteLine != 0) throw InFile(path, UnclosedQuote(refusal.unclosedQuoteLine));
    } else {
      ReadTableBytes(table, bytes);
    }
  } catch (const CellTooLong& fault) {
    throw InFile(path, fault);
  }
  return true;
}

}  // namespace vega
