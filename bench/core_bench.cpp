#include <benchmark/benchmark.h>

#include "bench/bench_table.h"
#include "core/analysis_text.h"
#include "core/trend_analysis.h"
#include "core/number_text.h"
#include "core/table_file.h"

namespace {

// Adds up the entries' sizes without storing them, which leaves a result to hand to DoNotOptimize.
class NullSink : public vega::CalculationSink {
 public:
  void Entry(std::string_view entry) override { bytes += entry.size(); }
  size_t bytes = 0;
};

void BM_CalculateLargestTable(benchmark::State& state) {
  vega::Document w;
  FillLargestTable(w);
  // The trend value list cleared and its room kept, as the windows keep it.
  std::vector<std::string> list;
  for (auto _ : state) {
    NullSink sink;
    list.clear();
    vega::Calculate(w.Table(), w.Parameters(), '.', sink, &list);
    benchmark::DoNotOptimize(sink.bytes);
  }
}
BENCHMARK(BM_CalculateLargestTable)->Unit(benchmark::kMillisecond);

// The trend analysis of every series of that table at 95 %, its text made:
// what the analysis window, its file and vega-report --analysis cost.
void BM_AnalyzeLargestTable(benchmark::State& state) {
  vega::Document w;
  FillLargestTable(w);
  NullSink sink;
  w.Calculate(sink);
  for (auto _ : state) {
    const std::string text = vega::analysis_text::AnalysisText(vega::AnalyzeCalculation(w.LastValues(), 95), '.');
    benchmark::DoNotOptimize(text.size());
  }
}
BENCHMARK(BM_AnalyzeLargestTable)->Unit(benchmark::kMillisecond);

void BM_ReadTableFile(benchmark::State& state) {
  vega::Document w;
  FillLargestTable(w);
  const std::string bytes = vega::TableFileBytes(w.Table());
  for (auto _ : state) {
    vega::DataTable table;
    vega::ReadTableBytes(table, bytes);
    benchmark::DoNotOptimize(table.ColCount());
  }
}
BENCHMARK(BM_ReadTableFile)->Unit(benchmark::kMillisecond);

void BM_TableFileBytes(benchmark::State& state) {
  vega::Document w;
  FillLargestTable(w);
  for (auto _ : state) {
    const std::string bytes = vega::TableFileBytes(w.Table());
    benchmark::DoNotOptimize(bytes.size());
  }
}
BENCHMARK(BM_TableFileBytes)->Unit(benchmark::kMillisecond);

// Values as the report prints them: singles of varied magnitudes.
float Value(size_t i) { return static_cast<float>(i % 977) * 1.37f - 400.0f + 1.0f / static_cast<float>(i % 13 + 1); }

// The buffer forms, as the report writes its numbers.
void BM_FormatGeneral(benchmark::State& state) {
  char text[vega::kNumberTextCapacity];
  size_t i = 0;
  // The index moves on with each call: Value(0) is -399, and the inputs repeat after 977 x 13 =
  // 12701 calls.
  for (auto _ : state) benchmark::DoNotOptimize(vega::FormatGeneral(Value(i++), '.', text));
  state.SetItemsProcessed(static_cast<int64_t>(i));
}
BENCHMARK(BM_FormatGeneral);

void BM_FormatFixed16(benchmark::State& state) {
  char text[vega::kNumberTextCapacity];
  size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(vega::FormatFixed16(Value(i++), '.', text));
  state.SetItemsProcessed(static_cast<int64_t>(i));
}
BENCHMARK(BM_FormatFixed16);

void BM_ParseNumber(benchmark::State& state) {
  const char* texts[] = {"123.45", "2", "-0.001", "98765.4321", "1E5", "600"};
  size_t i = 0;
  // The 6 must equal the number of texts: a larger one would index past the array.
  for (auto _ : state) benchmark::DoNotOptimize(vega::ParseNumber(texts[i++ % 6], '.'));
  state.SetItemsProcessed(static_cast<int64_t>(i));
}
BENCHMARK(BM_ParseNumber);

}  // namespace

BENCHMARK_MAIN();
