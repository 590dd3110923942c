// CSV files as the open command reads them: bytes, records, the table taken
// within the limits, the parameters following its shape; then the
// calculation with a small N and L taken from the input, as for table files.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>

#include "core/csv_reader.h"
#include "core/errors.h"
#include "core/limits.h"
#include "core/document.h"
#include "fuzz/check.h"
#include "fuzz/table_checks.h"
#include "tests/core/allocation_counter.h"

namespace {

using fuzz::Check;

// The start-up table, which a refused file must leave as it was.
bool Untouched(const vega::DataTable& table) {
  const vega::DataTable fresh;
  if (table.ColCount() != fresh.ColCount() || table.RowCount() != fresh.RowCount()) return false;
  for (int c = 0; c < table.ColCount(); ++c) {
    for (int r = 0; r < table.RowCount(); ++r) {
      if (!table.Cell(c, r).empty()) return false;
    }
  }
  return true;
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
    const vega::CsvRefusal refusal = vega::ReadCsvBytes(read, bytes, decimal);
    fuzz::CheckAllocatedPeak(PeakBytes() - before, bytes.size(), read.StoredCells());
    if (refusal) {
      Check(refusal.noCell != (refusal.unclosedQuoteLine != 0), "a file is refused for one reason");
      Check(refusal.noCell || refusal.unclosedQuoteLine >= 1, "an unclosed quote is on a line from 1");
      Check(Untouched(read), "a refused file changes nothing");
      return 0;
    }
  } catch (const vega::Error& error) {
    fuzz::CheckMessage(error.what(), {" cells)", " знаков."});
    fuzz::CheckAllocatedPeak(PeakBytes() - before, bytes.size(), read.StoredCells());
    Check(Untouched(read), "a file too large changes nothing");
    return 0;
  }
  // Delimited text keeps the most recent observations within the limits,
  // and nothing beyond them.
  Check(read.RowCount() <= vega::kMaxDataRows + 1 && read.ColCount() <= vega::kMaxSeriesCount + 1,
        "delimited text is taken within the limits");
  Check(read.StoredColCount() <= read.ColCount(), "no column beyond the limits is kept");
  vega::Document document(vega::LocaleSeparators{decimal, ""});
  document.OpenFile(std::move(read), "fuzz.csv");
  fuzz::CheckOpenedTable(document);
  fuzz::CheckCalculation(document.Table(), rows, lead, decimal);
  return 0;
}
