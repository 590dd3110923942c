/*
 * Presents the table to Qt's views, turning model indices into table coordinates by adding the
 * fixed counts and table changes into model signals by subtracting them. Reads go straight to the
 * table, while edits go through the Cells object. Views are notified from the observer callbacks
 * and not from the editing methods, so a change made elsewhere in the program reaches them the
 * same way.
 */
#include "ui/table_model.h"

#include <QRect>

#include "core/foreign_numbers.h"
#include "ui/text.h"

namespace {

QString OneLine(QString text) {
  while (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r'))) text.chop(1);
  // The pair is replaced before its single characters, so that it makes one blank and not two:
  // "a\r\nb\n" becomes "a b".
  text.replace(QLatin1String("\r\n"), QLatin1String(" "));
  text.replace(QLatin1Char('\r'), QLatin1Char(' '));
  text.replace(QLatin1Char('\n'), QLatin1Char(' '));
  return text;
}

// What the grid shows of a cell (see kShownCharacters).
QString Shown(const std::string& cell) {
  const auto shown = static_cast<size_t>(TableModel::kShownCharacters);
  if (cell.size() <= shown) return FromCp1251(cell);
  // The code page has one byte a character, so a cut at any byte leaves whole characters.
  return FromCp1251(cell.substr(0, shown)) + QChar(u'\u2026');
}

}  // namespace

// The table reference is taken from `cells_`, which must therefore stay declared before `table_`.
TableModel::TableModel(std::unique_ptr<Cells> cells, QObject* parent)
    : QAbstractTableModel(parent), cells_(std::move(cells)), table_(cells_->Table()) {
  cells_->Observe(this);
}

TableModel::~TableModel() { cells_->Observe(nullptr); }

int TableModel::rowCount(const QModelIndex& parent) const {
  // The table is flat: a valid parent is a cell, and cells have no children.
  return parent.isValid() ? 0 : table_.RowCount() - table_.FixedRows();
}

int TableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : table_.ColCount() - table_.FixedCols();
}

QVariant TableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole)) return QVariant();
  const std::string& cell = table_.Cell(index.column() + table_.FixedCols(), index.row() + table_.FixedRows());
  return role == Qt::EditRole ? FromCp1251(cell) : Shown(cell);
}

QVariant TableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return QVariant();
  if (orientation == Qt::Horizontal) {
    if (table_.FixedRows() == 0) return QVariant();
    return Shown(table_.Cell(section + table_.FixedCols(), 0));
  }
  if (table_.FixedCols() == 0) return QVariant();
  return Shown(table_.Cell(0, section + table_.FixedRows()));
}

Qt::ItemFlags TableModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

bool TableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || role != Qt::EditRole) return false;
  const int col = index.column() + table_.FixedCols();
  const int row = index.row() + table_.FixedRows();
  QString text = OneLine(value.toString());
  // The code page has no U+2212: a number written with it (pasted into the
  // editor) keeps its sign, as a pasted cell's.
  if (col >= 1 && row >= 1 && text.contains(QChar(0x2212))) {
    // The number check takes UTF-8 and may rewrite it in place; the rewritten text is used only
    // when the check reports something other than kAsItStands. Table row 0 and column 0 are left
    // out even when they are ordinary cells.
    std::string utf8 = text.toStdString();
    if (vega::PlainSpreadsheetNumber(utf8) != vega::ForeignNumber::kAsItStands) text = QString::fromStdString(utf8);
  }
  // The comparison is made on the decoded text, since that is what the editor was given. No signal
  // is sent here; TableCellChanged sends it when the cells report the change.
  if (text != FromCp1251(table_.Cell(col, row))) cells_->Type(col, row, ToCp1251(text));
  return true;
}

QString TableModel::cornerText() const {
  if (table_.FixedCols() == 0 || table_.FixedRows() == 0) return QString();
  return Shown(table_.Cell(0, 0));
}

vega::TextBlock TableModel::cellTexts(const QRect& cells) const {
  vega::TextBlock block;
  // The bottom and right of a QRect are inclusive: a top of 2 and a height of 3 give rows 2 to 4.
  for (int row = cells.top(); row <= cells.bottom(); ++row) {
    auto& texts = block.emplace_back();
    for (int col = cells.left(); col <= cells.right(); ++col) texts.push_back(table_.Cell(col, row));
  }
  return block;
}

void TableModel::clearCells(const QRect& cells) {
  cells_->Clear(cells.left(), cells.top(), cells.width(), cells.height());
}

void TableModel::TableCellChanged(int col, int row) {
  if (col >= table_.ColCount() || row >= table_.RowCount()) return;
  const int modelCol = col - table_.FixedCols();
  const int modelRow = row - table_.FixedRows();
  // A negative model coordinate means a header. With both fixed counts 1, table cell (0, 0) is the
  // corner, column 3 of row 0 is horizontal section 2, and column 3 of row 5 is the model cell in
  // row 4, column 2.
  if (modelCol < 0 && modelRow < 0) {
    emit cornerChanged();
  } else if (modelRow < 0) {
    emit headerDataChanged(Qt::Horizontal, modelCol, modelCol);
  } else if (modelCol < 0) {
    emit headerDataChanged(Qt::Vertical, modelRow, modelRow);
  } else {
    const QModelIndex changed = index(modelRow, modelCol);
    emit dataChanged(changed, changed, {Qt::DisplayRole, Qt::EditRole});
  }
}

void TableModel::TableReset() {
  beginResetModel();
  endResetModel();
  // The corner is no part of the model, so a reset does not tell its listeners.
  emit cornerChanged();
}
