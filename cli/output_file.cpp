#include "cli/output_file.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

#include "cli/interruption.h"
#include "cli/messages.h"
#include "cli/options.h"
#include "core/errors.h"

namespace cli {
namespace {

// Tries of a new temporary name when one is taken, as one left by a run
// that was killed may be.
constexpr int kNameTries = 100;

// Asked once: a batch makes a temporary name for every file.
pid_t ProcessId() {
  static const pid_t id = ::getpid();
  return id;
}

// A new file that is no one else's, under a hidden name made from `path`'s
// own: ".NAME.PID-K.tmp" in the same folder, so that the rename stays in one
// file system. Gives its descriptor and name, or -1 with errno set.
int CreateTemporary(const std::string& path, std::string& temporary) {
  const size_t slash = path.rfind('/');
  const size_t start = slash == std::string::npos ? 0 : slash + 1;
  const std::string stem = path.substr(0, start) + "." + path.substr(start) + "." + std::to_string(ProcessId()) + "-";
  for (int k = 0; k < kNameTries; ++k) {
    temporary = stem + std::to_string(k) + ".tmp";
    // The mode the user's umask makes of 0666, as for any new file.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

}  // namespace

void RequireWritableFolder(const std::string& dir) {
  const auto refuse = [&dir](int errorNumber) {
    throw UsageError("--output-dir: cannot write to '" + dir + "': " + ReasonOf(errorNumber));
  };
  // An empty name is no folder; joined to a name it would mean the root.
  if (dir.empty()) refuse(ENOENT);
  std::string probe;
  const int fd = CreateTemporary(dir + "/vega-report-probe", probe);
  if (fd < 0) refuse(errno);
  ::close(fd);
  ::unlink(probe.c_str());
}

OutputFile::OutputFile(std::string path) : path_(std::move(path)) {
  fd_ = CreateTemporary(path_, temporary_);
  if (fd_ < 0) throw vega::SystemError("Cannot create file " + path_, errno);
  SetPendingFile(temporary_.c_str());
}

OutputFile::~OutputFile() { Discard(); }

void OutputFile::Discard() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temporary_.empty()) {
    SetPendingFile(nullptr);
    ::unlink(temporary_.c_str());
    temporary_.clear();
  }
}

void OutputFile::Commit() {
  // A file system that writes late may report the failure only here.
  const int closed = ::close(fd_);
  fd_ = -1;
  if (closed != 0 || std::rename(temporary_.c_str(), path_.c_str()) != 0) {
    const int errorNumber = errno;
    Discard();
    throw vega::SystemError(kStreamWriteError, errorNumber);
  }
  SetPendingFile(nullptr);
  temporary_.clear();
}

}  // namespace cli
