#ifndef CORE_SHEET_RECORDS_H
#define CORE_SHEET_RECORDS_H

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vega {

// Texts kept one after another in blocks that never move, so that a sheet's
// texts grow without the copy a growing string makes of all it holds: a
// block is as large as all the blocks before it (1 KiB at first, 16 MiB at
// most) or as the text that needs it.
class TextArena {
 public:
  // Where the text is kept, for At.
  std::uint64_t Append(std::string_view text);
  std::string_view At(std::uint64_t place, size_t length) const {
    return std::string_view(blocks_[place >> kOffsetBits].data.get() + (place & kOffsetMask), length);
  }

 private:
  static constexpr int kOffsetBits = 40;
  static constexpr std::uint64_t kOffsetMask = (std::uint64_t{1} << kOffsetBits) - 1;
  struct Block {
    std::unique_ptr<char[]> data;
    size_t size;
    size_t used;
  };
  std::vector<Block> blocks_;
  size_t total_ = 0;
};

// Texts kept once for many cells: a workbook's shared strings (UTF-8).
class SharedTexts {
 public:
  // A text, or one longer than a cell may be, kept as such.
  void Add(std::string_view text, bool tooLong = false);
  size_t Count() const { return spans_.size(); }
  bool TooLong(size_t index) const { return spans_[index].tooLong; }
  std::string_view At(size_t index) const { return arena_.At(spans_[index].offset, spans_[index].length); }

 private:
  struct Span {
    std::uint64_t offset;
    size_t length;
    bool tooLong;
  };
  TextArena arena_;
  std::vector<Span> spans_;
};

// One field of a record: its text (UTF-8) and whether a spreadsheet saving
// the sheet as CSV would quote it, which it does for text cells and not for
// numbers, dates and booleans.
struct SheetField {
  std::string_view text;
  bool quoted = false;
};

// A sheet's cells with content, as rows of records from the sheet's first
// row and column with content to its last: what the sheet saved as CSV
// would hold. Cells without content inside that block are empty fields.
class SheetRecords {
 public:
  bool Empty() const { return cells_.empty(); }
  size_t Rows() const { return Empty() ? 0 : lastRow_ - firstRow_ + 1; }
  size_t Cols() const { return Empty() ? 0 : lastCol_ - firstCol_ + 1; }
  // The records one at a time: from a fresh cursor, each call gives the next
  // record's `Cols()` fields, and false after the last. The texts live as
  // long as the records.
  struct Cursor {
    std::uint32_t row = 0;
    size_t cell = 0;  // the first cell of the row the records stand at
    bool started = false;
  };
  bool Next(Cursor& cursor, std::vector<SheetField>& fields) const;

 private:
  friend class SheetBuilder;
  // A cell, or a block of the same cell repeated: `cols` columns from `col`
  // and `rows` rows from `row` (a row repeated gives every cell of it the
  // same `rows`). Repeats are never written out, so that a sheet's records
  // cost what its file holds, not what its repeats make.
  struct Cell {
    std::uint32_t row;
    std::uint32_t col;
    std::uint64_t offset;  // the place of an own text, or the index of a shared one
    std::uint32_t length;
    std::uint32_t cols;
    std::uint32_t rows;
    bool quoted;
    bool shared;
  };
  std::string_view TextOf(const Cell& cell) const;

  std::vector<Cell> cells_;  // by row, then column
  TextArena texts_;
  std::shared_ptr<const SharedTexts> shared_;
  std::uint32_t firstRow_ = 0, lastRow_ = 0, firstCol_ = 0, lastCol_ = 0;
};

// Gathers a sheet's cells as a reader streams them. Positions are from 0;
// the sheet's limits (kMaxTableCells in the block of records, kMaxCellLength
// characters a cell, the texts of all the cells together at most a table
// file's bytes however often a shared text is used) are held as cells come,
// so that a hostile sheet is refused before it costs memory: a block too
// large with the refusal of a table too large, a cell too long with
// CellTooLong on its row (from 1), too much text as WorkbookDamaged.
class SheetBuilder {
 public:
  explicit SheetBuilder(std::shared_ptr<const SharedTexts> shared = nullptr);

  // A cell with its own text; an empty text is no content and is dropped.
  void Add(std::uint64_t row, std::uint64_t col, std::string_view text, bool quoted);
  // A cell showing shared text `index`; false when there is no such text.
  // Refused with CellTooLong when the text was too long for a cell.
  bool AddShared(std::uint64_t row, std::uint64_t col, size_t index);
  // The last cell added given again on the `count` columns after it.
  void RepeatLast(std::uint64_t count);
  // The cells of row `from` given again on the `count` rows after it
  // (a row repeated; only rows with content are repeated this way).
  void RepeatRow(std::uint64_t from, std::uint64_t count);
  // The cells added so far.
  size_t Count() const { return records_.cells_.size(); }
  SheetRecords Finish();

 private:
  void Place(std::uint64_t row, std::uint64_t col, std::uint64_t offset, std::uint64_t length, bool quoted,
             bool shared);
  // Counts a cell's block, new or grown by `extra` copies of its text,
  // against the limits, and widens the records' block to it.
  void Count(const SheetRecords::Cell& cell, std::uint64_t extra);

  SheetRecords records_;
  std::uint64_t textBytes_ = 0;
  bool ordered_ = true;
};

// The number of characters (code points) of UTF-8 text, as a cell holds
// them once converted to Windows-1251.
size_t Utf8Characters(std::string_view text);

}  // namespace vega

#endif
