/*
 * Gathers a sheet's cells under size limits and gives them back as a rectangular block of records.
 * Place and Count check a cell before it is kept, and RepeatLast and RepeatRow enlarge kept cells
 * instead of copying them. Finish puts the cells in row and column order and moves them out, which
 * leaves the builder spent. SheetRecords::Next then walks that order with a cursor.
 */
#include "core/sheet_records.h"

#include <algorithm>
#include <utility>

#include "core/limits.h"
#include "core/read_errors.h"

namespace vega {
namespace {

// A sheet's rows and columns in both formats (A1 to XFD1048576): a cell
// beyond them, repeats included, is no spreadsheet's, and a sheet cannot
// make more records than a spreadsheet's own.
constexpr std::uint64_t kMaxRows = 1u << 20;
constexpr std::uint64_t kMaxCols = 1u << 14;

}  // namespace

// The place holds the block's index above the low 40 bits and the offset in the block below them:
// byte 5 of block 0 is place 5, the start of block 1 is 1 << 40. A text never spans two blocks, so
// room too small for the next text stays unused.
std::uint64_t TextArena::Append(std::string_view text) {
  constexpr size_t kFirst = 1024;
  constexpr size_t kLargest = 16u << 20;
  if (blocks_.empty() || blocks_.back().size - blocks_.back().used < text.size()) {
    const size_t size = std::max(text.size(), std::min(kLargest, std::max(kFirst, total_)));
    blocks_.push_back({std::unique_ptr<char[]>(new char[size]), size, 0});
    total_ += size;
  }
  Block& block = blocks_.back();
  const std::uint64_t place = (static_cast<std::uint64_t>(blocks_.size() - 1) << kOffsetBits) | block.used;
  std::copy(text.begin(), text.end(), block.data.get() + block.used);
  block.used += text.size();
  return place;
}

// A text's index is the order of its Add, from 0, so an empty or overlong text must be added too
// or the later indexes shift.
void SharedTexts::Add(std::string_view text, bool tooLong) {
  spans_.push_back({arena_.Append(text), text.size(), tooLong});
}

size_t Utf8Characters(std::string_view text) {
  size_t characters = 0;
  // Bytes of the form 10xxxxxx continue a character and add nothing: the six bytes of "янв" count
  // as 3.
  for (const char c : text) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
  return characters;
}

std::string_view SheetRecords::TextOf(const Cell& cell) const {
  if (cell.shared) return shared_->At(static_cast<size_t>(cell.offset));
  return texts_.At(cell.offset, cell.length);
}

bool SheetRecords::Next(Cursor& cursor, std::vector<SheetField>& fields) const {
  if (!cursor.started) {
    cursor = {firstRow_, 0, true};
  } else {
    ++cursor.row;
  }
  // An empty sheet's bounds are all 0, which alone would pass for one row; hence the Empty test.
  if (Empty() || cursor.row > lastRow_) return false;
  fields.assign(Cols(), SheetField{});
  // Past the rows the current cells cover, to the next row of cells.
  size_t& first = cursor.cell;
  // The first cell's height stands for its whole row. With row 2 covering 3 rows and the next
  // cells in row 7, records 2 to 4 show row 2, 5 and 6 come out empty, and 7 shows its own cells.
  while (first < cells_.size() && cells_[first].row + std::uint64_t{cells_[first].rows} <= cursor.row) {
    const std::uint32_t row = cells_[first].row;
    while (first < cells_.size() && cells_[first].row == row) ++first;
  }
  if (first == cells_.size() || cells_[first].row > cursor.row) return true;
  for (size_t i = first; i < cells_.size() && cells_[i].row == cells_[first].row; ++i) {
    const Cell& cell = cells_[i];
    const SheetField field{TextOf(cell), cell.quoted};
    for (std::uint32_t k = 0; k < cell.cols; ++k) fields[cell.col - firstCol_ + k] = field;
  }
  return true;
}

SheetBuilder::SheetBuilder(std::shared_ptr<const SharedTexts> shared) { records_.shared_ = std::move(shared); }

void SheetBuilder::Add(std::uint64_t row, std::uint64_t col, std::string_view text, bool quoted) {
  if (text.empty()) return;
  if (Utf8Characters(text) > static_cast<std::uint64_t>(kMaxCellLength)) {
    // Place has not checked the row yet, so it is capped before the cast to int.
    throw CellTooLong(static_cast<int>(std::min<std::uint64_t>(row + 1, kMaxRows)));
  }
  // Placed first: a cell refused for the block's size keeps no text.
  Place(row, col, 0, text.size(), quoted, false);
  records_.cells_.back().offset = records_.texts_.Append(text);
}

bool SheetBuilder::AddShared(std::uint64_t row, std::uint64_t col, size_t index) {
  if (!records_.shared_ || index >= records_.shared_->Count()) return false;
  const std::string_view text = records_.shared_->At(index);
  // Tested before emptiness, so a text flagged too long is refused even when none of its
  // characters were kept.
  if (records_.shared_->TooLong(index)) {
    throw CellTooLong(static_cast<int>(std::min<std::uint64_t>(row + 1, kMaxRows)));
  }
  if (text.empty()) return true;
  Place(row, col, index, text.size(), true, true);
  return true;
}

void SheetBuilder::Place(std::uint64_t row, std::uint64_t col, std::uint64_t offset, std::uint64_t length,
                         bool quoted, bool shared) {
  if (row >= kMaxRows || col >= kMaxCols) throw WorkbookDamaged();
  const SheetRecords::Cell cell{static_cast<std::uint32_t>(row),
                                static_cast<std::uint32_t>(col),
                                offset,
                                static_cast<std::uint32_t>(length),
                                1,
                                1,
                                quoted,
                                shared};
  std::vector<SheetRecords::Cell>& cells = records_.cells_;
  if (!cells.empty()) {
    const SheetRecords::Cell& last = cells.back();
    // An equal position clears the flag too, since Finish drops duplicates only when it sorts.
    if (cell.row < last.row || (cell.row == last.row && cell.col <= last.col)) ordered_ = false;
  }
  Count(cell, 1);
  cells.push_back(cell);
}

// Dividing the room left avoids an overflowing product: with 10 bytes left and a length of 4, two
// copies pass and three are refused.
void SheetBuilder::Count(const SheetRecords::Cell& cell, std::uint64_t extra) {
  // A shared text counts every time it is shown, and a repeated cell every
  // time it is repeated, as the sheet's CSV would hold them.
  if (cell.length != 0 && extra > (kMaxTableFileBytes - textBytes_) / cell.length) throw WorkbookDamaged();
  textBytes_ += extra * cell.length;
  const std::uint32_t lastRow = cell.row + cell.rows - 1;
  const std::uint32_t lastCol = cell.col + cell.cols - 1;
  // Place counts the first cell while cells_ is still empty. Its position is taken outright, as
  // the initial zeros would stretch the block to row and column 0.
  if (records_.cells_.empty() && extra == 1) {
    records_.firstRow_ = cell.row;
    records_.lastRow_ = lastRow;
    records_.firstCol_ = cell.col;
    records_.lastCol_ = lastCol;
  } else {
    records_.firstRow_ = std::min(records_.firstRow_, cell.row);
    records_.lastRow_ = std::max(records_.lastRow_, lastRow);
    records_.firstCol_ = std::min(records_.firstCol_, cell.col);
    records_.lastCol_ = std::max(records_.lastCol_, lastCol);
  }
  // The block of records grows with the cells: told here, before the cell
  // is kept, so that a sheet too large costs no more than the limit.
  const std::uint64_t rows = records_.lastRow_ - records_.firstRow_ + 1;
  const std::uint64_t cols = records_.lastCol_ - records_.firstCol_ + 1;
  if (rows * cols > static_cast<std::uint64_t>(kMaxTableCells)) {
    throw TableTooLarge(static_cast<std::int64_t>(cols), static_cast<std::int64_t>(rows));
  }
}

// Grows the last cell kept. An empty text adds none, so a repeat after it would grow the cell
// before.
void SheetBuilder::RepeatLast(std::uint64_t count) {
  if (records_.cells_.empty() || count == 0) return;
  SheetRecords::Cell& last = records_.cells_.back();
  if (last.col + last.cols + count > kMaxCols) throw WorkbookDamaged();
  const SheetRecords::Cell grown = [&] {
    SheetRecords::Cell cell = last;
    cell.cols += static_cast<std::uint32_t>(count);
    return cell;
  }();
  // Two more columns on a cell 3 rows high add 6 copies. Counting comes before the change, so a
  // refused repeat leaves the cell as it was.
  Count(grown, count * last.rows);
  last = grown;
}

// The search runs back from the end, so the call must come before cells of another row are added.
void SheetBuilder::RepeatRow(std::uint64_t from, std::uint64_t count) {
  std::vector<SheetRecords::Cell>& cells = records_.cells_;
  // The row's cells are the last ones added.
  size_t begin = cells.size();
  while (begin > 0 && cells[begin - 1].row == from) --begin;
  if (begin == cells.size() || count == 0) return;
  if (from + cells[begin].rows + count > kMaxRows) throw WorkbookDamaged();
  for (size_t i = begin; i < cells.size(); ++i) {
    SheetRecords::Cell grown = cells[i];
    // The row's cells grow alike, as Next takes the height from the first: row 5 repeated twice
    // goes from 1 to 3 rows and covers 5 to 7.
    grown.rows += static_cast<std::uint32_t>(count);
    Count(grown, count * grown.cols);
    cells[i] = grown;
  }
}

SheetRecords SheetBuilder::Finish() {
  std::vector<SheetRecords::Cell>& cells = records_.cells_;
  if (!ordered_) {
    // A cell given twice keeps what came last, as a spreadsheet would.
    std::stable_sort(cells.begin(), cells.end(), [](const auto& a, const auto& b) {
      return a.row != b.row ? a.row < b.row : a.col < b.col;
    });
    auto kept = cells.begin();
    for (auto cell = cells.begin(); cell != cells.end(); ++cell) {
      // For one position given as x, y, z, the stable sort keeps that order; x and y are passed
      // over because the next cell shares their position, and z stays.
      if (cell + 1 != cells.end() && cell[1].row == cell->row && cell[1].col == cell->col) continue;
      *kept++ = *cell;
    }
    cells.erase(kept, cells.end());
  }
  return std::move(records_);
}

}  // namespace vega
