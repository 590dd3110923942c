/*
 * Measures the report tool from outside, by spawning real processes with posix_spawn and waiting
 * for them, so process start and file reading count along with the calculation. One benchmark
 * leaves the timing to the library; the other times each run through TimedRun and hands the
 * batch's seconds over by hand. Both write their input files before the timed loop and delete them
 * after it. A failed run marks the benchmark as skipped and leaves the loop by break, so that the
 * clean-up below still runs.
 */
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "bench/bench_table.h"
#include "core/table_file.h"

// POSIX leaves this declaration to the program. The spawned processes are given this process's
// environment through it.
extern char** environ;

namespace {

// vega-report as a process on the largest table, its report thrown away.
void BM_VegaReportProcess(benchmark::State& state) {
  vega::Document w;
  FillLargestTable(w);
  const std::string path = "/tmp/vega-bench-" + std::to_string(getpid()) + ".tdt";
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before the first process reads it.
  std::ofstream(path, std::ios::binary) << vega::TableFileBytes(w.Table());
  std::string tool = VEGA_REPORT_PATH;
  std::string lead = "--lead=50";
  // These pointers lead into the strings above, which must stay alive and unchanged while the loop
  // runs.
  char* argv[] = {tool.data(), lead.data(), const_cast<char*>(path.c_str()), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  for (auto _ : state) {
    pid_t pid;
    if (posix_spawn(&pid, tool.c_str(), &actions, nullptr, argv, environ) != 0) {
      state.SkipWithError("cannot start vega-report");
      break;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("vega-report failed");
      break;
    }
  }
  posix_spawn_file_actions_destroy(&actions);
  unlink(path.c_str());
}
// Real time is needed because the work happens in the child, while this process mostly sleeps in
// waitpid.
BENCHMARK(BM_VegaReportProcess)->Unit(benchmark::kMillisecond)->UseRealTime();

// A program run to its end with standard output thrown away; its wall time in
// seconds, or a negative time when it failed.
double TimedRun(std::vector<std::string> args) {
  std::vector<char*> argv;
  // By reference: a copied string would die with each turn and leave its pointer dangling.
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid;
  // The program is not looked up in PATH, so the first argument must be its path.
  const bool started = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0;
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  if (started) waitpid(pid, &status, 0);
  const std::chrono::duration<double> time = std::chrono::steady_clock::now() - start;
  return started && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? time.count() : -1;
}

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string FileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Needs at least one value. Eleven values give the sixth in order; 1, 2, 4 and 8 give (2 + 4) / 2
// = 3.
double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// A thousand small tables (2 series of 12 to 20 rows) reported into a
// folder: one vega-report run over all of them against a shell loop of a
// run per file, as whole processes, the two alternating so that a drift of
// the machine's speed falls on both. The time is the batch's; "speedup" is
// the median of the pairs' ratios, loop over batch. The two folders must
// come out the same, byte for byte.
void BM_BatchAgainstShellLoop(benchmark::State& state) {
  constexpr int kFiles = 1000;
  std::string pattern = (std::filesystem::temp_directory_path() / "vega-bench-batch-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    state.SkipWithError("no temporary folder");
    return;
  }
  const std::filesystem::path folder = pattern;
  const std::filesystem::path batchOut = folder / "batch";
  const std::filesystem::path loopOut = folder / "loop";
  std::filesystem::create_directory(batchOut);
  std::filesystem::create_directory(loopOut);
  std::vector<std::string> files;
  unsigned seed = 2027;
  for (int i = 0; i < kFiles; ++i) {
    const int rows = 12 + i % 9;
    // Column count, row count with the title row, then the cells column by column: the first file
    // starts 3, 13, t/Y, 2001.
    std::string bytes = "3\r\n" + std::to_string(rows + 1) + "\r\nt/Y\r\n";
    for (int r = 1; r <= rows; ++r) bytes += std::to_string(2000 + r) + "\r\n";
    for (int c = 1; c <= 2; ++c) {
      bytes += "Y" + std::to_string(c) + "\r\n";
      for (int r = 1; r <= rows; ++r) {
        seed = seed * 1103515245u + 12345u;
        bytes += std::to_string(100 * c + 3 * r) + "." + std::to_string((seed >> 16) % 100) + "\r\n";
      }
    }
    char name[32];
    std::snprintf(name, sizeof name, "t%04d.tdt", i);
    files.push_back((folder / name).string());
    std::ofstream(files.back(), std::ios::binary) << bytes;
  }
  std::vector<std::string> batch = {VEGA_REPORT_PATH, "--output-dir", batchOut.string()};
  batch.insert(batch.end(), files.begin(), files.end());
  // The shell takes "sh" as $0, the tool as $1 and the folder as $2; after the shift only the
  // files remain. A path ending in /t0007.tdt is written to t0007.txt, the name the comparison
  // below looks for.
  std::vector<std::string> loop = {"/bin/sh", "-c",
                                   "t=$1; o=$2; shift 2; for f; do n=${f##*/}; \"$t\" \"$f\" > \"$o/${n%.*}.txt\" || "
                                   "exit 1; done",
                                   "sh", VEGA_REPORT_PATH, loopOut.string()};
  loop.insert(loop.end(), files.begin(), files.end());

  std::vector<double> ratios, batchTimes, loopTimes;
  bool loopFirst = true;
  for (auto _ : state) {
    double loopTime = loopFirst ? TimedRun(loop) : -1;
    const double batchTime = TimedRun(batch);
    if (!loopFirst) loopTime = TimedRun(loop);
    loopFirst = !loopFirst;
    if (loopTime < 0 || batchTime < 0) {
      state.SkipWithError("a run failed");
      break;
    }
    state.SetIterationTime(batchTime);
    ratios.push_back(loopTime / batchTime);
    batchTimes.push_back(batchTime);
    loopTimes.push_back(loopTime);
  }
  for (int i = 0; i < kFiles && !ratios.empty(); ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "t%04d.txt", i);
    // The check for empty catches reports missing from both folders, which would otherwise compare
    // equal.
    if (FileBytes(batchOut / name) != FileBytes(loopOut / name) || FileBytes(batchOut / name).empty()) {
      state.SkipWithError("the batch and the loop wrote different reports");
      break;
    }
  }
  if (!ratios.empty()) {
    state.counters["batch_s"] = Median(batchTimes);
    state.counters["loop_s"] = Median(loopTimes);
    state.counters["speedup"] = Median(ratios);
  }
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_BatchAgainstShellLoop)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(11);

}  // namespace

BENCHMARK_MAIN();
