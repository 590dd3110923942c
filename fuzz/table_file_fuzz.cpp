// Table files as the open command reads them: bytes, lines, the two counts,
// the cells, the parameters following the table's shape; then the
// calculation with a small N and L taken from the input, so that one run
// stays fast.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>

#include "core/errors.h"
#include "core/limits.h"
#include "core/table_file.h"
#include "core/document.h"
#include "fuzz/check.h"
#include "fuzz/table_checks.h"
#include "tests/core/allocation_counter.h"

namespace {

using fuzz::Check;

// Beyond this many cells the written copy is not read back: a run must stay
// short even for a table at the cell limit.
constexpr std::int64_t kRoundTripCells = 65536;

void CheckRoundTrip(const vega::DataTable& table) {
  if (static_cast<std::int64_t>(table.ColCount()) * table.RowCount() > kRoundTripCells) return;
  vega::DataTable again;
  vega::ReadTableBytes(again, vega::TableFileBytes(table));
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

  vega::DataTable read;
  ResetPeakBytes();
  const size_t before = PeakBytes();
  try {
    vega::ReadTableBytes(read, bytes);
  } catch (const vega::Error& error) {
    fuzz::CheckMessage(error.what(), {" is not a valid integer value", " cells)", " знаков."});
    fuzz::CheckAllocatedPeak(PeakBytes() - before, bytes.size(), read.StoredCells());
    return 0;
  }
  fuzz::CheckAllocatedPeak(PeakBytes() - before, bytes.size(), read.StoredCells());
  CheckRoundTrip(read);
  // The chart page and the parameters follow the table as the open command
  // has them follow.
  vega::Document document;
  document.OpenFile(std::move(read), "fuzz.tdt");
  fuzz::CheckOpenedTable(document);
  fuzz::CheckCalculation(document.Table(), rows, lead, decimal);
  return 0;
}
