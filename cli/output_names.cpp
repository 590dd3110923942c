/*
 * Works out each output's path from the text of the arguments alone, without touching the disk,
 * and stops at the first two files whose names would be the same.
 */
#include "cli/output_names.h"

#include <unordered_map>

namespace cli {

std::string OutputName(const std::string& argument) {
  if (argument == kStandardInput) return "stdin";
  size_t end = argument.size();
  while (end > 0 && argument[end - 1] == '/') --end;
  // The search starts before any trailing slashes: "a/b.csv/" has end = 7 and slash = 1, which
  // leaves "b.csv".
  const size_t slash = argument.rfind('/', end == 0 ? 0 : end - 1);
  const size_t start = slash == std::string::npos || end == 0 ? 0 : slash + 1;
  std::string name = argument.substr(start, end - start);
  const size_t firstNonDot = name.find_first_not_of('.');
  const size_t dot = name.rfind('.');
  // Only a dot after the first other character starts an extension: ".a.csv" has firstNonDot = 1
  // and dot = 2 and gives ".a".
  if (firstNonDot != std::string::npos && dot != std::string::npos && dot > firstNonDot) name.resize(dot);
  return name;
}

const char* OutputExtension(Output output) { return output == Output::kJson ? ".json" : ".txt"; }

std::vector<std::string> OutputPaths(const std::string& dir, const std::vector<std::string>& files, Output output) {
  const std::string folder = dir.empty() || dir.back() == '/' ? dir : dir + "/";
  std::vector<std::string> paths;
  paths.reserve(files.size());
  // Each output's name and the first file that writes it.
  std::unordered_map<std::string, size_t> writers;
  for (size_t i = 0; i < files.size(); ++i) {
    const std::string name = OutputName(files[i]) + OutputExtension(output);
    // A name already there keeps its entry, so first->second is the earlier file.
    const auto [first, added] = writers.emplace(name, i);
    if (!added) {
      throw UsageError("--output-dir: '" + files[first->second] + "' and '" + files[i] + "' both write '" + name + "'");
    }
    paths.push_back(folder + name);
  }
  return paths;
}

}  // namespace cli
