#include <cerrno>
#include <clocale>
#include <csignal>
#include <string>
#include <unistd.h>
#include <vector>

#include "cli/run.h"
#include "core/locale_separators.h"

namespace {

bool WriteAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  // A closed pipe must show as a write error, not end the process silently.
  std::signal(SIGPIPE, SIG_IGN);
  std::setlocale(LC_ALL, "");
  const char separator = vega::ReadLocaleSeparators().decimal;

  const cli::RunResult result = cli::Run(std::vector<std::string>(argv + 1, argv + argc), separator);
  if (!WriteAll(STDOUT_FILENO, result.out)) {
    WriteAll(STDERR_FILENO, "Stream write error\n");
    return cli::kUsageOrFileError;
  }
  WriteAll(STDERR_FILENO, result.err);
  return result.status;
}
