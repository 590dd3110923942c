#include "cli/batch.h"

#include <algorithm>
#include <exception>
#include <new>
#include <optional>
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
  }

  ProgressLine progress(err, files.size());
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
    bool complete = false;  // whether the output holds all the run wrote
    try {
      status = RunFile(options, file, decimal, in, named, open, prefix, message);
      complete = true;
    } catch (const vega::SystemError& error) {
      // The output file could not be made.
      AddMessage(message, prefix, std::string(error.what()) + "\nПричина: " + ReasonOf(error.ErrorNumber()));
    } catch (const std::bad_alloc&) {
      AddMessage(message, prefix, kOutOfMemory);
    } catch (const std::exception& error) {
      AddMessage(message, prefix, error.what());
    }

    if (targetStream) {
      targetStream->Flush();
      int errorNumber = targetStream->ErrorNumber();
      if (errorNumber == 0 && complete) {
        try {
          target->Commit();
        } catch (const vega::SystemError& error) {
          errorNumber = error.ErrorNumber();
        }
      }
      if (errorNumber != 0) {
        AddMessage(message, prefix, std::string(kStreamWriteError) + "\nФайл: " + paths[i] +
                                        "\nПричина: " + ReasonOf(errorNumber));
        status = kUsageOrFileError;
      }
      // A run cut short leaves no part of its output: the file that was
      // there stays.
      target.reset();
    } else {
      standardOutput.Flush();
    }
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
