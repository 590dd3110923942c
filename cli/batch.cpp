#include "cli/batch.h"

#include <algorithm>
#include <exception>
#include <new>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "cli/messages.h"
#include "cli/output_file.h"
#include "cli/output_names.h"
#include "cli/output_stream.h"
#include "cli/progress_line.h"
#include "cli/run.h"
#include "core/cp1251.h"
#include "core/errors.h"

namespace cli {

std::string HeaderLine(const std::string& file, Encoding encoding) {
  return "==> " + (encoding == Encoding::kCp1251 ? vega::Utf8ToCp1251(file) : file) + " <==\n";
}

namespace {

// Puts a file's output in the folder once its run is whole, or leaves the
// file that was there; false, the message said, when the output could not
// be written.
bool PutInPlace(OutputFile& target, OutputStream& stream, bool whole, std::string_view prefix,
                std::string& message) {
  stream.Flush();
  int errorNumber = stream.ErrorNumber();
  if (errorNumber == 0 && whole) {
    try {
      target.Commit();
    } catch (const vega::SystemError& error) {
      errorNumber = error.ErrorNumber();
    }
  }
  if (errorNumber == 0) return true;
  AddMessage(message, prefix, std::string(kStreamWriteError) + "\nФайл: " + target.Path() + "\nПричина: " +
                                  ReasonOf(errorNumber));
  return false;
}

bool IsPipe(int fd) {
  struct stat info {};
  return ::fstat(fd, &info) == 0 && (S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode));
}

}  // namespace

int RunBatch(const Options& options, char decimal, int in, int out, int err) {
  const std::vector<std::string>& files = options.files;
  // One file and no folder: the output and the messages as they always were.
  const bool alone = files.size() == 1 && !options.outputDir;
  // Several files on standard output: each output says whose it is.
  const bool named = !alone && !options.outputDir;
  std::vector<std::string> paths;
  if (options.outputDir) {
    paths = OutputPaths(*options.outputDir, files, options.output);
    RequireWritableFolder(*options.outputDir);
    RequireNoTableReplaced(files, paths);
  }

  // Outputs into a pipe show no progress: what reads them may write to the
  // terminal too, between the line's rewritings.
  ProgressLine progress(err, files.size(), options.outputDir || !IsPipe(out));
  OutputStream standardOutput(out);
  if (::isatty(out)) standardOutput.BeforeWrite([&progress] { progress.Clear(); });
  bool headed = false;
  int worst = kSuccess;
  for (size_t i = 0; i < files.size(); ++i) {
    const std::string& file = files[i];
    progress.Show(i + 1, OutputName(file));
    const std::string prefix = alone ? "" : "vega-report: " + file + ": ";
    std::string message;
    std::optional<OutputFile> target;
    std::optional<OutputStream> targetStream;
    const auto open = [&]() -> OutputStream& {
      if (options.outputDir) {
        target.emplace(paths[i]);
        return targetStream.emplace(target->Fd());
      }
      if (named && options.output != Output::kJson) {
        if (headed) standardOutput.Put('\n');
        standardOutput.Put(HeaderLine(file, options.encoding));
        headed = true;
      }
      return standardOutput;
    };

    int status = kUsageOrFileError;
    // Whether the run ended as runs end; one cut short leaves no part of
    // its output in the folder.
    bool whole = false;
    try {
      status = RunFile(options, file, decimal, in, named, open, prefix, message);
      whole = true;
    } catch (const vega::SystemError& error) {
      // Only the output file's making throws this far: RunFile itself says
      // why a table cannot be read.
      AddMessage(message, prefix, std::string(error.what()) + "\nПричина: " + ReasonOf(error.ErrorNumber()));
    } catch (const std::bad_alloc&) {
      AddMessage(message, prefix, kOutOfMemory);
    } catch (const std::exception& error) {
      AddMessage(message, prefix, error.what());
    }

    if (targetStream && !PutInPlace(*target, *targetStream, whole, prefix, message)) status = kUsageOrFileError;
    target.reset();
    if (!targetStream) standardOutput.Flush();
    worst = std::max(worst, status);
    if (!options.outputDir && standardOutput.Failed()) {
      // What follows could go nowhere.
      progress.Clear();
      WriteAll(err, prefix + kStreamWriteError + "\n" + message);
      return kUsageOrFileError;
    }
    if (!message.empty()) {
      progress.Clear();
      WriteAll(err, message);
    }
  }
  return worst;
}

}  // namespace cli
