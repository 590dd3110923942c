#ifndef CLI_RUN_H
#define CLI_RUN_H

#include <string>
#include <vector>

namespace cli {

// Exit statuses.
inline constexpr int kSuccess = 0;
inline constexpr int kCalculationFailed = 1;
inline constexpr int kUsageOrFileError = 2;

struct RunResult {
  int status = kSuccess;
  std::string out;  // standard output's bytes
  std::string err;  // standard error's bytes, UTF-8
};

// The whole tool on the arguments after the program name, with the decimal
// separator the locale gives unless an option sets another.
RunResult Run(const std::vector<std::string>& args, char localeSeparator);

}  // namespace cli

#endif
