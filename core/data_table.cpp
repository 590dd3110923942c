#include "core/data_table.h"

#include <algorithm>
#include <utility>

#include "core/number_text.h"

namespace vega {
namespace {

const std::string kEmpty;

// The shape rule of one dimension; false when the count stays as it was.
bool ApplyCountRule(int& count, int& fixed, int value) {
  if (value == count) return false;
  if (value < 1) value = 1;
  if (fixed >= value) fixed = value - 1;
  count = value;
  return true;
}

}  // namespace

void CellJournal::Note(int col, int row, const std::string& before) {
  const std::uint64_t key = static_cast<std::uint64_t>(static_cast<std::uint32_t>(col)) << 32 |
                            static_cast<std::uint32_t>(row);
  if (noted_.insert(key).second) entries_.push_back({col, row, before});
}

std::vector<JournalEntry> CellJournal::Take() {
  noted_.clear();
  return std::move(entries_);
}

std::string DefaultTitle(int col) { return col == 0 ? "t/Y" : "Y" + FormatInteger(col); }

void DataTable::SetColCount(int count) {
  if (ApplyCountRule(colCount_, fixedCols_, count)) NotifyReset();
}

void DataTable::SetRowCount(int count) {
  if (ApplyCountRule(rowCount_, fixedRows_, count)) NotifyReset();
}

const std::string& DataTable::Cell(int col, int row) const {
  if (col < 0 || row < 0) return kEmpty;
  const auto c = static_cast<size_t>(col);
  const auto r = static_cast<size_t>(row);
  if (r == 0) return c < titles_.size() ? titles_[c] : kEmpty;
  if (c >= columns_.size() || r - 1 >= columns_[c].size()) return kEmpty;
  return columns_[c][r - 1];
}

std::int64_t DataTable::StoredCells() const { return storedCells_; }

int DataTable::StoredColCount() const { return static_cast<int>(std::max(titles_.size(), columns_.size())); }

int DataTable::StoredRowCount(int col) const {
  const auto c = static_cast<size_t>(col);
  if (c < columns_.size() && !columns_[c].empty()) return static_cast<int>(columns_[c].size()) + 1;
  return c < titles_.size() ? 1 : 0;
}

void DataTable::SetCell(int col, int row, std::string text) {
  if (col < 0 || row < 0) return;
  std::string* cell = StoredCell(static_cast<size_t>(col), static_cast<size_t>(row));
  if (cell == nullptr) {
    if (text.empty()) return;  // an unwritten cell already reads ""
    cell = MakeRoom(static_cast<size_t>(col), static_cast<size_t>(row));
    if (cell == nullptr) return;
  }
  if (journal_ != nullptr && *cell != text) journal_->Note(col, row, *cell);
  *cell = std::move(text);
  NotifyCell(col, row);
}

std::string* DataTable::StoredCell(size_t col, size_t row) {
  if (row == 0) return col < titles_.size() ? &titles_[col] : nullptr;
  if (col >= columns_.size() || row - 1 >= columns_[col].size()) return nullptr;
  return &columns_[col][row - 1];
}

std::string* DataTable::MakeRoom(size_t col, size_t row) {
  // A column of the shape grows to the shape's rows at once when the cell
  // lies within them: a file or a paste fills it cell by cell, and growing it
  // by one each time costs more than the reading. A hidden cell grows its
  // column only up to itself: a shape may be declared millions of rows tall
  // over a few hidden columns (a small file opened over a larger table), and
  // each of them grown to it would cost what the table never holds.
  const bool inShape = col < static_cast<size_t>(colCount_) && row < static_cast<size_t>(rowCount_);
  const size_t size = inShape ? static_cast<size_t>(rowCount_) - 1 : row;
  // The cells that storing (col, row) adds: the titles or the column grow
  // up to it.
  const auto growth = [this, col, row, size] {
    if (row == 0) return static_cast<std::int64_t>(col + 1 - titles_.size());
    return static_cast<std::int64_t>(size - (col < columns_.size() ? columns_[col].size() : 0));
  };
  if (storedCells_ + growth() > kMaxTableCells) {
    DropHiddenCells();
    const bool hidden = col >= static_cast<size_t>(colCount_) || row >= static_cast<size_t>(rowCount_);
    if (hidden && storedCells_ + growth() > kMaxTableCells) return nullptr;
  }
  storedCells_ += growth();
  if (row == 0) {
    titles_.resize(col + 1);
    return &titles_[col];
  }
  // Columns are added as cells reach them, never for the whole shape at
  // once: a file may declare far more columns than it brings cells for.
  if (col >= columns_.size()) columns_.resize(col + 1);
  std::vector<std::string>& column = columns_[col];
  column.resize(size);
  return &column[row - 1];
}

namespace {

// shrink_to_fit, so that the memory goes back as well.
template <typename T>
void Truncate(std::vector<T>& cells, size_t size) {
  if (cells.size() <= size) return;
  cells.resize(size);
  cells.shrink_to_fit();
}

}  // namespace

void DataTable::DropHiddenCells() {
  const auto cols = static_cast<size_t>(colCount_);
  const auto rows = static_cast<size_t>(rowCount_);
  if (journal_ != nullptr) {
    for (size_t c = cols; c < titles_.size(); ++c) {
      if (!titles_[c].empty()) journal_->Note(static_cast<int>(c), 0, titles_[c]);
    }
    for (size_t c = 0; c < columns_.size(); ++c) {
      for (size_t r = c < cols ? rows - 1 : 0; r < columns_[c].size(); ++r) {
        if (!columns_[c][r].empty()) journal_->Note(static_cast<int>(c), static_cast<int>(r + 1), columns_[c][r]);
      }
    }
  }
  Truncate(titles_, cols);
  Truncate(columns_, cols);
  storedCells_ = static_cast<std::int64_t>(titles_.size());
  for (auto& column : columns_) {
    Truncate(column, rows - 1);
    storedCells_ += static_cast<std::int64_t>(column.size());
  }
}

void DataTable::ApplyRowCount(int dataRows) {
  Batch batch(*this);
  SetRowCount(dataRows + 1);
  for (int r = 1; r <= dataRows; ++r) FillEmptyCell(0, r, FormatInteger(r));
  FillEmptyCell(0, 0, DefaultTitle(0));
}

void DataTable::ApplySeriesCount(int seriesCount) {
  Batch batch(*this);
  SetColCount(seriesCount + 1);
  for (int c = 0; c <= seriesCount; ++c) FillEmptyCell(c, 0, DefaultTitle(c));
}

void DataTable::FillEmptyCell(int col, int row, std::string text) {
  if (Cell(col, row).empty()) SetCell(col, row, std::move(text));
}

void DataTable::ApplyShape(int dataRows, int seriesCount) {
  Batch batch(*this);
  ApplyRowCount(dataRows);
  ApplySeriesCount(seriesCount);
}

void DataTable::ClearTable() {
  Batch batch(*this);
  for (int c = 1; c < colCount_; ++c) {
    for (int r = 1; r < rowCount_; ++r) SetCell(c, r, std::string());
  }
}

void DataTable::ReplaceWith(DataTable&& read) {
  Batch batch(*this);
  // Every cell the file's table changes, before the storage is exchanged.
  if (journal_ != nullptr) {
    ForEachDifferentCell(*this, read, [this](int col, int row, const std::string& was, const std::string&) {
      journal_->Note(col, row, was);
    });
  }
  const auto cols = static_cast<size_t>(read.colCount_);
  const auto rows = static_cast<size_t>(read.rowCount_);
  titles_.swap(read.titles_);
  columns_.swap(read.columns_);
  std::swap(storedCells_, read.storedCells_);
  SetColCount(read.colCount_);
  SetRowCount(read.rowCount_);
  NotifyReset();
  // `read` now holds the cells this table had; those the file did not cover
  // come back. Once one finds no room, the limit has dropped the hidden cells
  // and the rest would find none either.
  const auto keep = [this](size_t col, size_t row, std::string& text) {
    if (text.empty()) return true;
    SetCell(static_cast<int>(col), static_cast<int>(row), std::move(text));
    return !Cell(static_cast<int>(col), static_cast<int>(row)).empty();
  };
  for (size_t c = cols; c < read.titles_.size(); ++c) {
    if (!keep(c, 0, read.titles_[c])) return;
  }
  for (size_t c = 0; c < read.columns_.size(); ++c) {
    auto& column = read.columns_[c];
    for (size_t r = c < cols ? rows - 1 : 0; r < column.size(); ++r) {
      if (!keep(c, r + 1, column[r])) return;
    }
  }
}

void DataTable::RestoreShape(int colCount, int rowCount, int fixedCols, int fixedRows) {
  if (colCount == colCount_ && rowCount == rowCount_ && fixedCols == fixedCols_ && fixedRows == fixedRows_) return;
  colCount_ = colCount;
  rowCount_ = rowCount;
  fixedCols_ = fixedCols;
  fixedRows_ = fixedRows;
  NotifyReset();
}

void DataTable::NotifyCell(int col, int row) {
  if (batchDepth_ > 0) {
    batchChanged_ = true;
  } else if (observer_ != nullptr) {
    observer_->TableCellChanged(col, row);
  }
}

void DataTable::NotifyReset() {
  if (batchDepth_ > 0) {
    batchChanged_ = true;
  } else if (observer_ != nullptr) {
    observer_->TableReset();
  }
}

DataTable::Batch::Batch(DataTable& table) : table_(table) { ++table_.batchDepth_; }

DataTable::Batch::~Batch() {
  if (--table_.batchDepth_ == 0 && table_.batchChanged_) {
    table_.batchChanged_ = false;
    if (table_.observer_ != nullptr) table_.observer_->TableReset();
  }
}

std::uint64_t TextBytesInShape(const DataTable& table, std::uint64_t perCell) {
  std::uint64_t bytes = 0;
  for (int c = 0; c < table.ColCount(); ++c) {
    for (int r = 0; r < table.RowCount(); ++r) bytes += table.Cell(c, r).size() + perCell;
  }
  return bytes;
}

}  // namespace vega
