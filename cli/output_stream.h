#ifndef CLI_OUTPUT_STREAM_H
#define CLI_OUTPUT_STREAM_H

#include <cstddef>
#include <functional>
#include <memory>
#include <string_view>

namespace cli {

// Writes all bytes with write(2), again after an interruption; false when a
// write fails.
bool WriteAll(int fd, std::string_view bytes);

// An output through one fixed buffer, written with write(2) whenever it
// fills, so that a large report never sits in memory whole. After a failed
// write nothing more is written; the caller learns it from Failed() once it
// has flushed at the end.
class OutputStream {
 public:
  explicit OutputStream(int fd);

  // The bytes as they are.
  void Put(std::string_view bytes);
  // One byte, as the end of each of the report's lines.
  void Put(char byte) {
    if (size_ == kCapacity) Flush();
    Buffer()[size_++] = byte;
  }
  // Windows-1251 text as UTF-8, converted straight into the buffer.
  void PutUtf8Of1251(std::string_view cp1251);
  void Flush();
  bool Failed() const { return errorNumber_ != 0; }
  // The errno of the write that failed, 0 while none has.
  int ErrorNumber() const { return errorNumber_; }
  // Runs before each write(2), as a terminal's progress line must be
  // cleared before anything else is shown there.
  void BeforeWrite(std::function<void()> action) { beforeWrite_ = std::move(action); }

 private:
  static constexpr size_t kCapacity = 64 * 1024;

  // Made at the first output, so that it comes from the memory the run has
  // faulted in by then rather than from fresh pages.
  char* Buffer();

  int fd_;
  int errorNumber_ = 0;
  size_t size_ = 0;
  std::unique_ptr<char[]> buffer_;
  std::function<void()> beforeWrite_;
};

}  // namespace cli

#endif
