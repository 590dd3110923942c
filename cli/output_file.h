#ifndef CLI_OUTPUT_FILE_H
#define CLI_OUTPUT_FILE_H

#include <string>
#include <vector>

namespace cli {

// Refuses, as a UsageError "--output-dir: cannot write to 'DIR': REASON"
// before anything runs, a folder that does not exist, is no folder or takes
// no new file: it tries to make one there, and removes it.
void RequireWritableFolder(const std::string& dir);

// Refuses, as a UsageError "--output-dir: 'PATH' would replace the table
// 'FILE'", outputs (`paths`, in the order of `files`) that would be written
// over one of the batch's own files, as a folder of text tables reported
// into itself would be. Told by the file itself, whatever path names it.
void RequireNoTableReplaced(const std::vector<std::string>& files, const std::vector<std::string>& paths);

// One output file, written under a hidden temporary name in its folder and
// renamed over its path only once it is whole, so that a failed or
// interrupted write leaves the file that was there as it was and nothing
// beside it.
class OutputFile {
 public:
  // Fails with the SystemError "Cannot create file PATH" and its errno.
  explicit OutputFile(std::string path);
  // Removes the temporary file unless it was committed.
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  int Fd() const { return fd_; }
  const std::string& Path() const { return path_; }
  // Closes the file and puts it in place of any file at its path; fails
  // with the SystemError "Stream write error" and its errno, the temporary
  // file removed.
  void Commit();

 private:
  void Discard();

  std::string path_;
  std::string temporary_;
  int fd_ = -1;
};

}  // namespace cli

#endif
