#include <clocale>
#include <csignal>
#include <malloc.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "cli/run.h"
#include "core/locale_separators.h"

namespace {

// Allocations below this come from the heap; it is never trimmed below twice
// as much.
constexpr int kHeapOnlyBelow = 64 << 20;

}  // namespace

int main(int argc, char** argv) {
  // Memory the run frees (the file's bytes, its lines) is used again by
  // what follows, from the one heap of all threads, rather than handed back
  // and faulted in afresh: on a 50 x 600 table the page faults cost more than
  // the arithmetic.
  mallopt(M_MMAP_THRESHOLD, kHeapOnlyBelow);
  mallopt(M_TRIM_THRESHOLD, 2 * kHeapOnlyBelow);
  mallopt(M_ARENA_MAX, 1);
  // A closed pipe must show as a write error, not end the process silently.
  std::signal(SIGPIPE, SIG_IGN);
  std::setlocale(LC_ALL, "");
  const char separator = vega::ReadLocaleSeparators().decimal;
  return cli::Run(std::vector<std::string>(argv + 1, argv + argc), separator, STDOUT_FILENO, STDERR_FILENO);
}
