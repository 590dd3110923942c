/*
 * Keeps a line on a terminal that shows how far a batch has come. The constructor settles whether
 * anything is shown; Show() fits the text to the terminal's width at that moment and overwrites
 * the previous one. Clear(), which the destructor also calls, erases it when shown_ is set.
 */
#include "cli/progress_line.h"

#include <algorithm>
#include <sys/ioctl.h>
#include <unistd.h>

#include "cli/interruption.h"
#include "cli/output_stream.h"
#include "core/cp1251.h"

namespace cli {
namespace {

// What a terminal that tells no width is taken to have.
constexpr size_t kDefaultColumns = 80;

size_t ColumnsOf(int fd) {
  winsize size {};
  if (::ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  return kDefaultColumns;
}

}  // namespace

std::string ProgressText(size_t number, size_t total, std::string_view name, size_t columns) {
  const std::string totalText = std::to_string(total);
  const std::string numberText = std::to_string(number);
  std::string text = "[" + std::string(totalText.size() - std::min(totalText.size(), numberText.size()), ' ') +
                     numberText + "/" + totalText + "] ";
  size_t characters = text.size();
  while (!name.empty() && characters + 1 < columns) {
    const std::string_view before = name;
    const char32_t code = vega::NextUtf8(name);
    // A genuine U+FFFD takes three bytes in UTF-8, so one read from another length stands for
    // malformed input.
    const bool malformed = code == 0xFFFD && before.size() - name.size() != 3;
    if (malformed || code < 0x20 || (code >= 0x7F && code < 0xA0)) {
      text += '?';
    } else {
      text.append(before.data(), before.size() - name.size());
    }
    ++characters;
  }
  // The loop stops at columns - 1, so this cuts only a counter that is itself too wide, which is
  // all ASCII.
  if (characters >= columns) text.resize(columns > 0 ? columns - 1 : 0);
  return text;
}

// An fd_ of -1 turns Show() off for good; 20 files show nothing, 21 can.
ProgressLine::ProgressLine(int fd, size_t total, bool wanted)
    : fd_(wanted && total > kProgressAbove && ::isatty(fd) ? fd : -1), total_(total) {}

void ProgressLine::Show(size_t number, std::string_view name) {
  if (fd_ < 0) return;
  // Asked for each line, as the terminal's window may change size.
  const std::string text = kClearLine + ProgressText(number, total_, name, ColumnsOf(fd_));
  SetProgressTerminal(fd_);
  shown_ = true;
  WriteAll(fd_, text);
}

void ProgressLine::Clear() {
  if (!shown_) return;
  WriteAll(fd_, kClearLine);
  shown_ = false;
  SetProgressTerminal(-1);
}

}  // namespace cli
