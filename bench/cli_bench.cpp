#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "bench/bench_table.h"
#include "core/table_file.h"

extern char** environ;

namespace {

// vega-report as a process on the largest table, its report thrown away.
void BM_VegaReportProcess(benchmark::State& state) {
  vega::Document w;
  FillLargestTable(w);
  const std::string path = "/tmp/vega-bench-" + std::to_string(getpid()) + ".tdt";
  std::ofstream(path, std::ios::binary) << vega::TableFileBytes(w.Table());
  std::string tool = VEGA_REPORT_PATH;
  std::string lead = "--lead=50";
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
BENCHMARK(BM_VegaReportProcess)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
