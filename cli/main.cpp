#include <clocale>
#include <csignal>
#include <string>
#include <unistd.h>
#include <vector>

#include "cli/heap.h"
#include "cli/interruption.h"
#include "cli/options.h"
#include "cli/run.h"
#include "core/locale_separators.h"

int main(int argc, char** argv) {
  cli::TuneHeap();
  // A closed pipe must show as a write error, not end the process silently.
  std::signal(SIGPIPE, SIG_IGN);
  cli::CleanUpOnInterruption();
  // The separator is all the tool takes from the locale: loading the other
  // categories as well took as long as the rest of the start.
  std::setlocale(LC_NUMERIC, "");
  const char separator = vega::LocaleSeparatorsOf(*std::localeconv()).decimal;
  std::setlocale(LC_NUMERIC, "C");
  return cli::Run(std::vector<std::string>(argv + 1, argv + argc), separator, STDIN_FILENO, STDOUT_FILENO,
                  STDERR_FILENO);
}
