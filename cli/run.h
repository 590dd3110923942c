#ifndef CLI_RUN_H
#define CLI_RUN_H

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/options.h"
#include "cli/output_stream.h"

namespace cli {

// Exit statuses.
inline constexpr int kSuccess = 0;
inline constexpr int kCalculationFailed = 1;
inline constexpr int kUsageOrFileError = 2;

// The whole tool on the arguments after the program name, with the decimal
// separator the locale gives unless an option sets another; "-" reads the
// table from `in`. Writes a file's output to `out` as the calculation goes
// (or to its file in the output folder) and its messages to `err` once the
// file is done; gives the exit status, the worst of the files'. When a write
// to `out` fails, nothing more is written there, the file's calculation
// still runs to its end, `err` gets "Stream write error" before the file's
// other messages, and no further file runs; the status is then
// kUsageOrFileError. Running out of memory ends a file's run with "Out of
// memory", any other failure of the C++ library with its own message, both
// with kUsageOrFileError. Alone (one file, no output folder) the file's
// messages are as they are; in a batch each begins "vega-report: FILE: ".
int Run(const std::vector<std::string>& args, char localeSeparator, int in, int out, int err);

// The run of one file, alone or in a batch: reads it (`in` for "-"),
// cuts it to the limits, and once it is read, writes the output `options`
// ask for to the stream that `open` gives, the JSON document beginning with
// the member "file" when `named`. Its messages go to `message`, each
// first line after `prefix`. Gives the file's status. A table that cannot be
// read gets no output at all, so `open` is not called.
int RunFile(const Options& options, const std::string& file, char decimal, int in, bool named,
            const std::function<OutputStream&()>& open, std::string_view prefix, std::string& message);

}  // namespace cli

#endif
