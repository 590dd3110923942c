#ifndef CLI_MESSAGES_H
#define CLI_MESSAGES_H

#include <string>
#include <string_view>

namespace cli {

// The lines of standard error that more than one step writes.
inline constexpr char kStreamWriteError[] = "Stream write error";
inline constexpr char kOutOfMemory[] = "Out of memory";

// The system's reason for an errno, in the C locale's words whatever the
// environment, as the tool's other messages are.
std::string ReasonOf(int errorNumber);

// Appends a message of one or more lines (`text`, its last line feed
// optional) to what standard error will get, `prefix` before its first
// line: "vega-report: FILE: " in a batch, nothing for a file alone.
void AddMessage(std::string& messages, std::string_view prefix, std::string_view text);

}  // namespace cli

#endif
