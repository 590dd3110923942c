#ifndef CLI_OPTIONS_H
#define CLI_OPTIONS_H

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace cli {

enum class Output { kReport, kForecastList, kJson };
enum class Encoding { kUtf8, kCp1251 };

struct Options {
  bool help = false;
  std::optional<int> lead;
  std::optional<int> rows;
  std::optional<char> decimal;  // a Windows-1251 byte
  Encoding encoding = Encoding::kUtf8;
  Output output = Output::kReport;
  std::string file;  // the argument's own bytes
};

// A command line the tool cannot follow; the usage text goes with it.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads the arguments after the program name. "--help" anywhere wins.
Options ParseOptions(const std::vector<std::string>& args);

// The threads to calculate on, from the environment variable VEGA_THREADS
// (`value`, null when it is not set): a positive integer is the count, and
// anything else leaves one: by default a thread per CPU did not pay on the
// largest table, whole runs against one thread giving median ratios from
// 0.89 to 1.10 in four sets of 15 to 41 alternating pairs.
int CalculationThreads(const char* value);

extern const char* const kUsage;

}  // namespace cli

#endif
