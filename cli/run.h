#ifndef CLI_RUN_H
#define CLI_RUN_H

#include <string>
#include <vector>

namespace cli {

// Exit statuses.
inline constexpr int kSuccess = 0;
inline constexpr int kCalculationFailed = 1;
inline constexpr int kUsageOrFileError = 2;

// The whole tool on the arguments after the program name, with the decimal
// separator the locale gives unless an option sets another. Writes its output to `out` as the calculation goes and
// its messages to `err` at the end; gives the exit status. When a write to
// `out` fails, nothing more is written there, the calculation still runs to
// its end, and `err` gets "Stream write error" before any other message; the
// status is then kUsageOrFileError. Running out of memory ends the run with
// "Out of memory", any other failure of the C++ library with its own
// message, both with kUsageOrFileError.
int Run(const std::vector<std::string>& args, char localeSeparator, int out, int err);

}  // namespace cli

#endif
