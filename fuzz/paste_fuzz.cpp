// Paste: clipboard text counted, then split into a block of cells and written
// into the table at a cell taken from the input, growing the table as the
// parameters dialog's OK would or refusing the whole block, as Ctrl+V does.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "core/data_table.h"
#include "core/limits.h"
#include "core/text_block.h"
#include "core/document.h"
#include "fuzz/check.h"
#include "tests/core/allocation_counter.h"

namespace {

using fuzz::Check;

// A block split from text holds a string for each cell and a vector for each
// row, at most one of each per byte of text, in vectors of up to twice the
// room they need.
constexpr std::uint64_t kBlockBytesPerTextByte = 2 * (sizeof(std::string) + sizeof(std::vector<std::string>));
// A table grown by a paste: a string a cell, in column vectors that grow by
// doubling and are held twice while they move.
constexpr std::uint64_t kGrownBytesPerCell = 4 * sizeof(std::string);

// The cells of the table's shape, with the shape itself.
struct Snapshot {
  int cols = 0;
  int rows = 0;
  std::vector<std::string> cells;

  explicit Snapshot(const vega::DataTable& table) : cols(table.ColCount()), rows(table.RowCount()) {
    for (int c = 0; c < cols; ++c) {
      for (int r = 0; r < rows; ++r) cells.push_back(table.Cell(c, r));
    }
  }
  bool operator==(const Snapshot& other) const {
    return cols == other.cols && rows == other.rows && cells == other.cells;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  vega::Document w(vega::LocaleSeparators{input.ConsumeBool() ? ',' : '.', ""});
  // The shape the user chose, then the cell the paste starts at (Ctrl+V in
  // the grid starts at a data cell).
  w.StartParameters();
  w.SetDataRows(input.ConsumeIntegralInRange(vega::kMinDataRows, 20));
  w.SetSeriesCount(input.ConsumeIntegralInRange(vega::kMinSeriesCount, 6));
  w.ApplyParameters();
  w.FinishParameters();
  const int col = input.ConsumeIntegralInRange(1, w.Table().ColCount() - 1);
  const int row = input.ConsumeIntegralInRange(1, w.Table().RowCount() - 1);
  const std::string text = input.ConsumeRemainingBytesAsString();

  const vega::TextBlock block = vega::SplitTextBlock(text);
  Check(vega::SplitTextBlock(vega::JoinTextBlock(block)) == block, "a block joined splits back to itself");
  const vega::BlockShape shape = vega::MeasureTextBlock(text);
  size_t longestCell = 0;
  for (const auto& cells : block) {
    for (const auto& cell : cells) longestCell = std::max(longestCell, cell.size());
  }
  Check(shape.rows == static_cast<std::int64_t>(block.size()) && shape.width == vega::BlockWidth(block) &&
            shape.longestCell == static_cast<std::int64_t>(longestCell),
        "the count of a text is the shape of its block");

  // As Ctrl+V: the text counted, and split only when the count lets it in.
  const Snapshot before(w.Table());
  ResetPeakBytes();
  const size_t peakBefore = PeakBytes();
  const size_t allocatedBefore = AllocatedBytes();
  const vega::PasteFit fit = w.CheckPaste(col, row, vega::MeasureTextBlock(text));
  Check(AllocatedBytes() == allocatedBefore, "a paste is counted without allocating");
  const bool pasted = fit == vega::PasteFit::kFits && w.PasteBlock(col, row, vega::SplitTextBlock(text));
  Check(pasted == (fit == vega::PasteFit::kFits), "a paste its count lets in is taken");
  fuzz::CheckAllocatedPeak(PeakBytes() - peakBefore, text.size(), w.Table().StoredCells(), kBlockBytesPerTextByte,
                           kGrownBytesPerCell);
  const vega::DataTable& table = w.Table();
  if (!pasted) {
    Check(!w.PasteBlock(col, row, block), "a paste its count refuses is refused");
    Check(Snapshot(table) == before, "a refused paste changes nothing");
    return 0;
  }
  const auto width = static_cast<long long>(vega::BlockWidth(block));
  Check(table.ColCount() <= vega::kMaxSeriesCount + 1 && table.RowCount() <= vega::kMaxDataRows + 1,
        "the table stays within the parameters' limits");
  Check(block.empty() || (col + width <= table.ColCount() && row + static_cast<long long>(block.size()) <=
                                                                  table.RowCount()),
        "the block fits the grown table");
  Check(w.Parameters().DataRows() == table.RowCount() - 1 && w.Parameters().SeriesCount() == table.ColCount() - 1,
        "the parameters follow the table");
  for (size_t r = 0; r < block.size(); ++r) {
    for (size_t c = 0; c < block[r].size(); ++c) {
      const std::string& cell = table.Cell(col + static_cast<int>(c), row + static_cast<int>(r));
      // Decoded from UTF-8, its digit groups dropped, a separator adopted:
      // never longer than the text it came from.
      Check(cell.size() <= block[r][c].size(), "a pasted cell holds its text decoded");
      Check(static_cast<std::int64_t>(cell.size()) <= vega::kMaxCellLength, "no cell is longer than the cell limit");
    }
  }
  return 0;
}
