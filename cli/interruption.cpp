/*
 * Keeps the path to remove and the terminal to clear in two lock-free atomics, which the rest of
 * the program sets and the signal handler reads, so that a signal arriving at any moment finds
 * either the old value or the new one.
 */
#include "cli/interruption.h"

#include <atomic>
#include <csignal>
#include <unistd.h>

#include "cli/progress_line.h"

namespace cli {
namespace {

std::atomic<const char*> pendingFile{nullptr};
std::atomic<int> progressTerminal{-1};

static_assert(std::atomic<const char*>::is_always_lock_free && std::atomic<int>::is_always_lock_free,
              "read in a signal handler");

void OnSignal(int signal) {
  if (const char* path = pendingFile.load()) ::unlink(path);
  const int fd = progressTerminal.load();
  if (fd >= 0) {
    [[maybe_unused]] const ssize_t written = ::write(fd, kClearLine, sizeof kClearLine - 1);
  }
  // Ended as the signal ends a process, so that the shell sees it.
  std::signal(signal, SIG_DFL);
  // The signal is blocked while its own handler runs, so this one takes effect when the handler
  // returns.
  std::raise(signal);
}

}  // namespace

void CleanUpOnInterruption() {
  for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    struct sigaction old {};
    if (::sigaction(signal, nullptr, &old) != 0 || old.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, nullptr);
  }
}

void SetPendingFile(const char* path) { pendingFile.store(path); }

void SetProgressTerminal(int fd) { progressTerminal.store(fd); }

}  // namespace cli
