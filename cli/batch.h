#ifndef CLI_BATCH_H
#define CLI_BATCH_H

#include <string>
#include <string_view>

#include "cli/options.h"

namespace cli {

// The files of the command line run one after another on one thread, as
// Run() describes, each through RunFile. An output folder that clashes or
// cannot be written is a UsageError before any file runs.
int RunBatch(const Options& options, char decimal, int in, int out, int err);

// The line before a file's report or forecast list on standard output when
// several files share it, "==> FILE <==" as `head` writes it: the argument
// as it is given, in Windows-1251 with `--encoding cp1251` like the report
// (a malformed UTF-8 byte and a character the code page lacks as "?").
std::string HeaderLine(const std::string& file, Encoding encoding);

}  // namespace cli

#endif
