#ifndef UI_TABLE_MODEL_H
#define UI_TABLE_MODEL_H

#include <QAbstractTableModel>
#include <memory>
#include <string>
#include <utility>

#include "core/document.h"
#include "core/text_block.h"

// The document's table as a Qt model: it reads the table and hands what the
// user types to the document. Header cells (column 0 and row 0 while the
// table's fixed counts are 1) are the view's headers and the corner, not
// model cells; once a fixed count drops to 0 that column or row becomes
// ordinary cells, so model indices are table indices less the fixed counts.
class TableModel : public QAbstractTableModel, private vega::TableObserver {
  Q_OBJECT

 public:
  // Where the cells are read and where the user's changes to them go: the
  // document in the program, a bare table in the grid's own tests.
  class Cells {
   public:
    virtual ~Cells() = default;
    virtual const vega::DataTable& Table() const = 0;
    virtual void Observe(vega::TableObserver* observer) = 0;
    virtual void Type(int col, int row, std::string text) = 0;
    virtual void Clear(int col, int row, int cols, int rows) = 0;
  };
  // The document's cells, typed into and cleared by its own methods.
  class DocumentCells : public Cells {
   public:
    explicit DocumentCells(vega::Document& document) : document_(document) {}
    const vega::DataTable& Table() const override { return document_.Table(); }
    void Observe(vega::TableObserver* observer) override { document_.SetTableObserver(observer); }
    void Type(int col, int row, std::string text) override { document_.Type(col, row, std::move(text)); }
    void Clear(int col, int row, int cols, int rows) override { document_.ClearCells(col, row, cols, rows); }

   private:
    vega::Document& document_;
  };

  TableModel(std::unique_ptr<Cells> cells, QObject* parent);
  ~TableModel() override;

  // How many characters of a cell the grid shows: no column is wider, and a
  // cell of millions of characters would take every paint seconds and
  // gigabytes. A longer text shows its beginning and "…"; its editor gets it
  // whole.
  static constexpr int kShownCharacters = 1000;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  // A text that differs from the cell's is stored as Windows-1251 bytes;
  // an unchanged one leaves the cell's bytes as they are. Line breaks, which
  // only a paste into the editor can bring, do not enter a cell: a final one
  // is dropped, the others become blanks.
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;

  // How many header columns (0 or 1) and header rows (0 or 1) the table has.
  int fixedCols() const { return table_.FixedCols(); }
  int fixedRows() const { return table_.FixedRows(); }
  // The corner cell's text, empty unless both a header row and a header column exist.
  QString cornerText() const;

  // Blocks of cells given in table coordinates (x the column, y the row):
  // their texts as they stand, and emptying them as one step (cut, Delete).
  vega::TextBlock cellTexts(const QRect& cells) const;
  void clearCells(const QRect& cells);

 signals:
  void cornerChanged();

 private:
  void TableCellChanged(int col, int row) override;
  void TableReset() override;

  const std::unique_ptr<Cells> cells_;
  const vega::DataTable& table_;

  Q_DISABLE_COPY(TableModel)
};

#endif
