#ifndef CLI_PROGRESS_LINE_H
#define CLI_PROGRESS_LINE_H

#include <cstddef>
#include <string>
#include <string_view>

namespace cli {

// Back to the start of the line and the line erased, as every terminal
// since the VT100 takes it.
inline constexpr char kClearLine[] = "\r\033[K";

// A batch of more files than this shows its progress.
inline constexpr size_t kProgressAbove = 20;

// The line "[ 340/1000] NAME" on a terminal, rewritten in place as a batch
// goes, and cleared before anything else is written to that terminal and at
// the end. Nothing at all unless `fd` is a terminal, the batch has more
// than kProgressAbove files and it is `wanted`.
class ProgressLine {
 public:
  ProgressLine(int fd, size_t total, bool wanted);
  ~ProgressLine() { Clear(); }
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  // The file `number` (from 1) of the batch begins.
  void Show(size_t number, std::string_view name);
  void Clear();

 private:
  int fd_;
  size_t total_;
  bool shown_ = false;
};

// The text of the line, cut to `columns` - 1 characters so that it never
// wraps, which would defeat its rewriting; a control character or a
// malformed UTF-8 byte of the name shows as "?", so that a name cannot
// move the cursor or change the terminal.
std::string ProgressText(size_t number, size_t total, std::string_view name, size_t columns);

}  // namespace cli

#endif
