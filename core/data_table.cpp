#include "core/data_table.h"

#include <utility>

#include "core/number_text.h"

namespace vega {
namespace {

const std::string kEmpty;
const char kCorner[] = "t/Y";

std::string Title(int col) { return "Y" + FormatInteger(col); }

// The shape rule of one dimension; false when the count stays as it was.
bool ApplyCountRule(int& count, int& fixed, int value) {
  if (value == count) return false;
  if (value < 1) value = 1;
  if (fixed >= value) fixed = value - 1;
  count = value;
  return true;
}

}  // namespace

void DataTable::SetColCount(int count) {
  if (ApplyCountRule(colCount_, fixedCols_, count)) NotifyReset();
}

void DataTable::SetRowCount(int count) {
  if (ApplyCountRule(rowCount_, fixedRows_, count)) NotifyReset();
}

const std::string& DataTable::Cell(int col, int row) const {
  if (col < 0 || row < 0 || static_cast<size_t>(col) >= columns_.size()) return kEmpty;
  const auto& column = columns_[static_cast<size_t>(col)];
  return static_cast<size_t>(row) < column.size() ? column[static_cast<size_t>(row)] : kEmpty;
}

std::int64_t DataTable::StoredCells() const { return storedCells_; }

void DataTable::SetCell(int col, int row, std::string text) {
  if (col < 0 || row < 0) return;
  const auto c = static_cast<size_t>(col);
  const auto r = static_cast<size_t>(row);
  if (c >= columns_.size() || r >= columns_[c].size()) {
    if (text.empty()) return;  // an unwritten cell already reads ""
    if (!MakeRoom(c, r)) return;
  }
  columns_[c][r] = std::move(text);
  NotifyCell(col, row);
}

bool DataTable::MakeRoom(size_t col, size_t row) {
  const auto growth = [this, col, row] {
    return static_cast<std::int64_t>(row + 1 - (col < columns_.size() ? columns_[col].size() : 0));
  };
  if (storedCells_ + growth() > kMaxTableCells) {
    DropHiddenCells();
    const bool hidden = col >= static_cast<size_t>(colCount_) || row >= static_cast<size_t>(rowCount_);
    if (hidden && storedCells_ + growth() > kMaxTableCells) return false;
  }
  storedCells_ += growth();
  if (col >= columns_.size()) columns_.resize(col + 1);
  columns_[col].resize(row + 1);
  return true;
}

void DataTable::DropHiddenCells() {
  // shrink_to_fit, so that the memory goes back as well.
  const auto cols = static_cast<size_t>(colCount_);
  const auto rows = static_cast<size_t>(rowCount_);
  if (columns_.size() > cols) {
    columns_.resize(cols);
    columns_.shrink_to_fit();
  }
  storedCells_ = 0;
  for (auto& column : columns_) {
    if (column.size() > rows) {
      column.resize(rows);
      column.shrink_to_fit();
    }
    storedCells_ += static_cast<std::int64_t>(column.size());
  }
}

void DataTable::ApplyRowCount(int dataRows) {
  Batch batch(*this);
  SetRowCount(dataRows + 1);
  for (int r = 0; r <= dataRows; ++r) SetCell(0, r, FormatInteger(r));
}

void DataTable::ApplySeriesCount(int seriesCount) {
  Batch batch(*this);
  SetColCount(seriesCount + 1);
  for (int c = 0; c <= seriesCount; ++c) SetCell(c, 0, Title(c));
  SetCell(0, 0, kCorner);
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

}  // namespace vega
