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

// What a progress is told of a file before it is read: its size, and
// whether a wide byte-order mark makes it CSV; nothing when it cannot be
// opened, which the reading then reports.
struct FileAhead {
  std::uint64_t size = 0;
  bool wide = false;
};
FileAhead LookAhead(const std::string& path) {
  FileAhead ahead;
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return ahead;
  const FileCloser closer{fd};
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return ahead;
  ahead.size = static_cast<std::uint64_t>(info.st_size);
  char mark[4];
  const ssize_t got = ::read(fd, mark, sizeof mark);
  ahead.wide = got > 0 && HasWideByteOrderMark(std::string_view(mark, static_cast<size_t>(got)));
  return ahead;
}

Error TooLarge(const std::string& path) { return Error("Table file too large: " + path); }

// Reads up to the end of the file or stream, within the file limit: a file
// may grow while it is read, and a stream tells no size before.
void AppendToEnd(int fd, const std::string& path, std::string& bytes, ProgressMeter& meter) {
  char buffer[65536];
  for (;;) {
    meter.At(bytes.size());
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

namespace {

bool HasExtension(std::string_view path, std::string_view kExtension) {
  if (path.size() < kExtension.size()) return false;
  const std::string_view tail = path.substr(path.size() - kExtension.size());
  return std::equal(tail.begin(), tail.end(), kExtension.begin(), [](char a, char b) {
    return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
  });
}

}  // namespace

bool IsCsvFileName(std::string_view path) { return HasExtension(path, ".csv"); }

bool IsTableFileName(std::string_view path) { return HasExtension(path, ".tdt"); }

std::string ReadFileBytes(const std::string& path, ProgressMeter& meter) {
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
  meter.NextPass();
  AppendToEnd(fd, path, bytes, meter);
  return bytes;
}

std::string ReadStreamBytes(int fd, const std::string& name) {
  std::string bytes;
  AppendToEnd(fd, name, bytes, ProgressMeter::None());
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
                  const SheetChoice& choose, FileForm* form, bool limits) {
  RecordsTaken taken;
  try {
    switch (ReadWorkbookBytes(table, std::move(bytes), decimal, choose, &taken, nullptr, limits)) {
      case WorkbookRead::kRead:
        if (form != nullptr) *form = {false, CsvDialect(), taken, true};
        return true;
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

bool IsNoTextTable(std::string_view bytes) {
  constexpr std::string_view kSignatures[] = {"\x89PNG\r\n\x1A\n", "\xFF\xD8\xFF", "GIF87a", "GIF89a", "%PDF-"};
  for (const std::string_view signature : kSignatures) {
    if (bytes.substr(0, signature.size()) == signature) return true;
  }
  const WideForm form = WideFormOf(bytes);
  // Text has no NUL; UTF-16 and UTF-32 are full of them.
  constexpr size_t kLookedAt = 4096;
  if (form.width == 0 && bytes.substr(0, kLookedAt).find('\0') != std::string_view::npos) return true;
  std::string_view text = bytes;
  size_t width = 1;
  if (form.width != 0) {
    text = WideUnits(bytes, form);
    width = form.width;
  } else if (text.substr(0, kUtf8ByteOrderMark.size()) == kUtf8ByteOrderMark) {
    text.remove_prefix(kUtf8ByteOrderMark.size());
  }
  for (size_t at = 0; at < text.size(); at += width) {
    const char32_t unit = width == 1 ? static_cast<unsigned char>(text[at]) : WideUnit(text, at, form);
    if (unit == ' ' || unit == '\t' || unit == '\r' || unit == '\n') continue;
    return unit == '<';
  }
  return false;
}

bool ReadTableFile(DataTable& table, const std::string& path, char decimal, const SheetChoice& choose,
                   FileForm* form, bool limits, Progress* progress) {
  ProgressMeter meter;
  if (progress != nullptr) {
    // Which reader is known only from the bytes: a name other than ".tdt"
    // is told the passes of delimited text.
    const FileAhead ahead = LookAhead(path);
    const bool tableName = IsTableFileName(path) && !ahead.wide;
    meter = ProgressMeter(progress, ahead.size, 1 + (tableName ? kTableFilePasses : kCsvPasses));
  }
  return ReadTableOfBytes(table, ReadFileBytes(path, meter), path, true, decimal, choose, form, limits, meter);
}

bool ReadTableOfBytes(DataTable& table, std::string bytes, const std::string& path, bool byName, char decimal,
                      const SheetChoice& choose, FileForm* form, bool limits, ProgressMeter& meter) {
  if (IsLegacyWorkbook(bytes)) {
    throw Error("Файл " + path + " — книга электронной таблицы. Сохраните лист в формате CSV и откройте CSV.");
  }
  if (IsZipArchive(bytes)) return ReadWorkbook(table, std::move(bytes), path, decimal, choose, form, limits);
  if (IsNoTextTable(bytes)) throw NotATable(path);
  // A table file is Windows-1251, its first line a count: text after a
  // UTF-16 or UTF-32 mark (a spreadsheet's "Unicode text") is never one,
  // whatever its name.
  const bool tableFile = !(byName && IsCsvFileName(path)) && !HasWideByteOrderMark(bytes) &&
                         ((byName && IsTableFileName(path)) || HasTableFileLines(bytes));
  try {
    if (tableFile) {
      ReadTableBytes(table, bytes, meter);
      if (form != nullptr) *form = FileForm();
      return true;
    }
    CsvFileRead read;
    const CsvRefusal refusal = ReadCsvBytes(table, bytes, decimal, &read, limits, meter);
    if (refusal.noCell) throw NoTableInFile(path);
    if (refusal.unclosedQuoteLine != 0) throw InFile(path, UnclosedQuote(refusal.unclosedQuoteLine));
    if (form != nullptr) *form = {true, read.dialect, read.taken, false};
  } catch (const CellTooLong& fault) {
    throw InFile(path, fault);
  }
  return true;
}

}  // namespace vega
