#include "cli/output_file.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <map>
#include <sys/stat.h>
#include <utility>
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

// A new file that is no one else's, under a hidden name of its own in the
// folder that `path` names a file of, so that the rename stays in one file
// system: ".vega-report.PID-K.tmp", as short whatever the output's name, so
// that a name as long as the system allows still has its temporary file.
// Gives its descriptor and name, or -1 with errno set. The file is the one
// a signal removes (SetPendingFile) from before it exists, so that no moment
// is left when it would stay: a file of that name that is there already can
// only be left by an ended process of the same number.
int CreateTemporary(const std::string& path, std::string& temporary) {
  const size_t slash = path.rfind('/');
  const std::string stem =
      path.substr(0, slash == std::string::npos ? 0 : slash + 1) + ".vega-report." + std::to_string(ProcessId()) + "-";
  for (int k = 0; k < kNameTries; ++k) {
    SetPendingFile(nullptr);
    temporary = stem + std::to_string(k) + ".tmp";
    SetPendingFile(temporary.c_str());
    // The mode the user's umask makes of 0666, as for any new file.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) return fd;
    if (errno != EEXIST) break;
  }
  const int errorNumber = errno;
  SetPendingFile(nullptr);
  errno = errorNumber;
  return -1;
}

// Closes and removes a temporary file.
void Remove(int fd, const std::string& temporary) {
  if (fd >= 0) ::close(fd);
  ::unlink(temporary.c_str());
  SetPendingFile(nullptr);
}

}  // namespace

void RequireWritableFolder(const std::string& dir) {
  const auto refuse = [&dir](int errorNumber) {
    throw UsageError("--output-dir: cannot write to '" + dir + "': " + ReasonOf(errorNumber));
  };
  // An empty name is no folder; joined to a name it would mean the root.
  if (dir.empty()) refuse(ENOENT);
  std::string probe;
  const int fd = CreateTemporary(dir + "/", probe);
  if (fd < 0) refuse(errno);
  Remove(fd, probe);
}

void RequireNoTableReplaced(const std::vector<std::string>& files, const std::vector<std::string>& paths) {
  // Each table file by its device and inode, and its argument.
  std::map<std::pair<dev_t, ino_t>, const std::string*> tables;
  for (const std::string& file : files) {
    struct stat info {};
    if (file != kStandardInput && ::stat(file.c_str(), &info) == 0) tables.emplace(std::pair(info.st_dev, info.st_ino), &file);
  }
  for (const std::string& path : paths) {
    // The rename replaces a link at the path, never what it points to.
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) continue;
    const auto table = tables.find(std::pair(info.st_dev, info.st_ino));
    if (table != tables.end()) {
      throw UsageError("--output-dir: '" + path + "' would replace the table '" + *table->second + "'");
    }
  }
}

OutputFile::OutputFile(std::string path) : path_(std::move(path)) {
  fd_ = CreateTemporary(path_, temporary_);
  if (fd_ < 0) {
    const int errorNumber = errno;
    temporary_.clear();
    throw vega::SystemError("Cannot create file " + path_, errorNumber);
  }
}

OutputFile::~OutputFile() { Discard(); }

void OutputFile::Discard() {
  if (!temporary_.empty()) Remove(fd_, temporary_);
  fd_ = -1;
  temporary_.clear();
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
