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
  bool transpose = false;  // the table read turned before the limits apply
  Output output = Output::kReport;
  // A workbook's sheet: its number from 1, or its name (UTF-8).
  std::optional<std::string> sheet;
  // The trend analysis in place of the report, or beside each series' JSON
  // object; its confidence level in per cent.
  bool analysis = false;
  std::optional<int> level;
  std::vector<std::string> files;  // the arguments' own bytes, in their order
  std::optional<std::string> outputDir;
};

// The file argument that stands for standard input.
inline constexpr char kStandardInput[] = "-";

// A command line the tool cannot follow; the usage text goes with it.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads the arguments after the program name. "--help" anywhere before "--"
// wins; after "--" every argument is a file, whatever it begins with.
Options ParseOptions(const std::vector<std::string>& args);

// The usage text, the limits written from the ones the table keeps.
const std::string& Usage();

}  // namespace cli

#endif
