#ifndef CLI_INTERRUPTION_H
#define CLI_INTERRUPTION_H

namespace cli {

// What a run ended by a signal (Ctrl+C, a kill, a closed terminal) must not
// leave behind: the temporary file of an output being written, and the
// progress line on the terminal. The handlers do only what is safe in a
// handler, then end the process by the signal's own default action.

// Installs the handlers of SIGINT, SIGTERM, SIGHUP and SIGQUIT, except for
// a signal the tool was started with ignored (nohup, a background job).
// Called once in main().
void CleanUpOnInterruption();

// The temporary file to remove, null when there is none; the text must
// stay until it is replaced.
void SetPendingFile(const char* path);

// The terminal whose line shows progress, -1 when none does.
void SetProgressTerminal(int fd);

}  // namespace cli

#endif
