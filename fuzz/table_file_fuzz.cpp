// Table files as the open command reads them: bytes, lines, the two counts,
// the cells, the parameters following the table's shape; then the
// calculation with a small N and L taken from the input, so that one run
// stays fast.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/calculate.h"
#include "core/errors.h"
#include "core/limits.h"
#include "core/table_file.h"
#include "core/workspace.h"
#include "fuzz/check.h"

namespace {

using fuzz::Check;

// Beyond this many cells the written copy is not read back: a run must stay
// short even for a table at the cell limit.
constexpr std::int64_t kRoundTripCells = 65536;

int Clamp(int value, int low, int high) { return value < low ? low : (value > high ? high : value); }

class CountingSink : public vega::CalculationSink {
 public:
  void Entry(std::string) override {}
  void SeriesCompleted(vega::SeriesResult) override { ++completed; }
  size_t completed = 0;
};

void CheckShapeAndParameters(const vega::Workspace& w) {
  const vega::DataTable& table = w.table;
  Check(table.ColCount() >= 1 && table.RowCount() >= 1, "counts are at least 1");
  Check(static_cast<std::int64_t>(table.ColCount()) * table.RowCount() <= vega::kMaxTableCells,
        "the shape is within the cell limit");
  Check(table.FixedCols() >= 0 && table.FixedCols() < table.ColCount(), "a fixed column leaves an ordinary one");
  Check(table.FixedRows() >= 0 && table.FixedRows() < table.RowCount(), "a fixed row leaves an ordinary one");
  Check(table.StoredCells() <= vega::kMaxTableCells, "stored cells stay within the cell limit");
  const vega::TableParameters& p = w.parameters;
  Check(p.DataRows() == Clamp(table.RowCount() - 1, vega::kMinDataRows, vega::kMaxDataRows),
        "the rows follow the table");
  Check(p.SeriesCount() == Clamp(table.ColCount() - 1, vega::kMinSeriesCount, vega::kMaxSeriesCount),
        "the series follow the table");
}

void CheckRoundTrip(const vega::DataTable& table) {
  if (static_cast<std::int64_t>(table.ColCount()) * table.RowCount() > kRoundTripCells) return;
  vega::DataTable again;
  vega::ReadTableBytes(again, vega::TableFileBytes(vega::WriteTableLines(table)));
  Check(again.ColCount() == table.ColCount() && again.RowCount() == table.RowCount(), "the shape reads back");
  for (int c = 0; c < table.ColCount(); ++c) {
    for (int r = 0; r < table.RowCount(); ++r) Check(again.Cell(c, r) == table.Cell(c, r), "every cell reads back");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  const int rows = input.ConsumeIntegralInRange(vega::kMinDataRows, 12);
  const int lead = input.ConsumeIntegralInRange(vega::kMinLeadPeriod, 6);
  const char decimal = input.ConsumeBool() ? ',' : '.';
  const std::string bytes = input.ConsumeRemainingBytesAsString();

  vega::Workspace w;
  try {
    vega::ReadTableBytes(w.table, bytes);
  } catch (const vega::Error& error) {
    fuzz::CheckMessage(error.what(), {" is not a valid integer value", " cells)"});
    return 0;
  }
  // The chart page and the parameters follow the table as the open command
  // has them follow after reading a file (a cancelled open does the same).
  w.CancelOpen();
  CheckShapeAndParameters(w);
  CheckRoundTrip(w.table);

  vega::TableParameters parameters;
  parameters.SetDataRows(rows);
  parameters.SetLeadPeriod(lead);
  CountingSink sink;
  std::vector<std::string> forecastList;
  try {
    vega::Calculate(w.table, parameters, decimal, sink, forecastList);
  } catch (const vega::CalculationError&) {
  }
  Check(forecastList.size() == sink.completed * static_cast<size_t>(rows + lead),
        "the trend list holds N + L lines per completed series");
  return 0;
}
