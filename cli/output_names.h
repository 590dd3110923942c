#ifndef CLI_OUTPUT_NAMES_H
#define CLI_OUTPUT_NAMES_H

#include <string>
#include <vector>

#include "cli/options.h"

namespace cli {

// Where the outputs of a batch go with --output-dir: DIR/NAME and the
// extension of the output kind.

// The file's name without its folder and its last extension ("a.b.csv"
// gives "a.b"; a leading dot starts no extension, so ".tdt" stays ".tdt"),
// "stdin" for standard input. It never holds a "/".
std::string OutputName(const std::string& argument);

// ".json" for JSON, ".txt" for a report or a forecast list.
const char* OutputExtension(Output output);

// The output path of each file, in the order of `files`. Two files that
// would write the same path (the same file twice among them) are a
// UsageError, "--output-dir: 'A' and 'B' both write 'NAME.txt'", before
// anything runs.
std::vector<std::string> OutputPaths(const std::string& dir, const std::vector<std::string>& files, Output output);

}  // namespace cli

#endif
