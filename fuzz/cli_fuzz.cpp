// The command line of vega-report, run in-process: argument vectors from the
// input (arguments separated by NUL bytes, as the system passes them) against
// a few small fixed tables, standard input holding the first of them. Every
// output folder named is replaced by a private one, so that no input writes
// anywhere else.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

#include "cli/run.h"
#include "fuzz/check.h"

namespace {

using fuzz::Check;

// "@1" in an argument vector stands for a table that calculates, "@2" for
// one whose calculation fails, "@3" for one that cannot be read, "@4" for a
// CSV file that calculates.
struct Table {
  const char* name;
  const char* bytes;
};
const Table kTables[] = {
    {"t1.tdt", "2\r\n6\r\nt/Y\r\n1\r\n2\r\n3\r\n4\r\n5\r\nY1\r\n2\r\n4\r\n5\r\n4\r\n5\r\n"},
    {"t2.tdt", "3\r\n3\r\nt/Y\r\n1\r\n2\r\nY1\r\n1,5\r\n2\r\nY2\r\n\r\nx\r\n"},
    {"t3.tdt", "two\r\n6\r\n"},
    {"t4.csv", "t/Y;Y1\r\n1;2\r\n2;4\r\n3;5,5\r\n4;4\r\n"},
};

std::filesystem::path folder;
std::string outputFolder;
// Standard input is a table; standard output goes nowhere; standard error
// into memory, to be measured.
int inFd = -1;
int outFd = -1;
int errFd = -1;

void RemoveTables() { std::filesystem::remove_all(folder); }

std::string TablePath(int index) { return (folder / kTables[index - 1].name).string(); }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::string pattern = (std::filesystem::temp_directory_path() / "vega-cli-fuzz-XXXXXX").string();
  Check(mkdtemp(pattern.data()) != nullptr, "a private folder for the tables");
  folder = pattern;
  for (int i = 1; i <= 4; ++i) std::ofstream(TablePath(i), std::ios::binary) << kTables[i - 1].bytes;
  outputFolder = (folder / "out").string();
  std::filesystem::create_directory(outputFolder);
  std::atexit(RemoveTables);
  inFd = ::open(TablePath(1).c_str(), O_RDONLY | O_CLOEXEC);
  outFd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  errFd = memfd_create("vega-cli-fuzz-err", MFD_CLOEXEC);
  Check(inFd >= 0 && outFd >= 0 && errFd >= 0, "the input and output files");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  const char localeSeparator = input.ConsumeBool() ? ',' : '.';
  const std::string rest = input.ConsumeRemainingBytesAsString();
  std::vector<std::string> args;
  size_t start = 0;
  while (start < rest.size()) {
    size_t end = rest.find('\0', start);
    if (end == std::string::npos) end = rest.size();
    std::string arg = rest.substr(start, end - start);
    if (arg.size() == 2 && arg[0] == '@' && arg[1] >= '1' && arg[1] <= '4') arg = TablePath(arg[1] - '0');
    const bool folderNext = !args.empty() && args.back() == "--output-dir";
    if (folderNext) arg = outputFolder;
    if (arg.rfind("--output-dir=", 0) == 0) arg = "--output-dir=" + outputFolder;
    args.push_back(std::move(arg));
    start = end + 1;
  }

  Check(::ftruncate(errFd, 0) == 0 && ::lseek(errFd, 0, SEEK_SET) == 0, "standard error emptied");
  Check(::lseek(inFd, 0, SEEK_SET) == 0, "standard input rewound");
  const int status = cli::Run(args, localeSeparator, inFd, outFd, errFd);
  Check(status == cli::kSuccess || status == cli::kCalculationFailed || status == cli::kUsageOrFileError,
        "the exit status is 0, 1 or 2");
  Check(status == cli::kSuccess || ::lseek(errFd, 0, SEEK_END) > 0, "a failure comes with a message on standard error");
  return 0;
}
