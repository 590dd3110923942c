#ifndef CORE_WORKSPACE_H
#define CORE_WORKSPACE_H

#include <string>
#include <string_view>
#include <vector>

#include "core/data_table.h"
#include "core/forecast.h"
#include "core/locale_separators.h"
#include "core/table_parameters.h"
#include "core/text_block.h"

namespace vega {

// What a paste's count says of it.
enum class PasteFit {
  kFits,
  kBeyondLimits,  // the grown table would pass the parameters' limits
  kCellTooLong,   // a cell is longer than kMaxCellLength
};

// The state the program's parts share: the table, its parameters, the trend
// values and forecasts of the last calculation and the chart page, and the
// separators that every number text of the windows uses, decided once at
// start-up.
class Workspace {
 public:
  // Wires the parameters' change actions: a new row count renumbers column 0;
  // a new series count returns the chart to its first page and retitles.
  Workspace();
  Workspace(const Workspace&) = delete;
  Workspace& operator=(const Workspace&) = delete;

  // The open command after its dialog: the file (a table file, or CSV by
  // its name) is read into the table with its own corner, titles and column
  // 0, the chart returns to its first page, a shape beyond the limits is cut
  // to them, and the parameters follow the table's shape. True when the table
  // was cut (the user is told kTableCutMessage). A file that fails changes
  // nothing.
  bool OpenTable(const std::string& path);
  // The edit menu's "paste table": `text` (UTF-8) read as the bytes of a CSV
  // file are, then taken as an opened file is. True when the table was cut.
  // Fails, changing nothing, with the reader's refusals, and with "Ошибка в
  // буфере обмена: незакрытая кавычка в строке %d." for an unclosed quote.
  bool PasteTable(std::string_view text);
  // The two halves of either, for a caller that must look at the table read
  // before it takes its place: the file read apart (the current shape stands
  // for a row count line that cannot be read; a refused file changes
  // nothing), or the clipboard's text read apart; then the table read becomes
  // the table, as the open command takes it: the chart's first page, the cut
  // to the limits (true when it cut), the parameters following the shape.
  DataTable ReadTable(const std::string& path) const;
  DataTable ReadPastedTable(std::string_view text) const;
  bool TakeTable(DataTable&& read);
  // The open dialog was cancelled: the chart page and the parameters are
  // aligned all the same.
  void CancelOpen();
  // A paste into the grid: `block` (UTF-8, as split from the clipboard's
  // text) written with its first cell at (col, row) of the table, its numbers
  // made plain and its texts converted by the rule for foreign texts, short
  // rows completed with empty cells. Where the block reaches past
  // the table, the table first grows as the parameters dialog's OK would after
  // the user enlarged the fields that need it: the parameters take the grown
  // shape (their change actions run), then ApplyShape; nothing ever shrinks.
  // The whole paste is one change of the table. False, with nothing changed,
  // when the grown table would need more than kMaxDataRows observations or
  // kMaxSeriesCount series, or when a cell is longer than kMaxCellLength.
  bool PasteBlock(int col, int row, TextBlock block);
  // Whether a block of `shape` pasted at (col, row) would be taken, told
  // from the clipboard text's count before the text is split.
  PasteFit CheckPaste(int col, int row, const BlockShape& shape) const;

  DataTable table;
  TableParameters parameters;
  std::vector<std::string> forecastList;
  // Beside the trend values, for the chart's band and the forecast CSV file:
  // each completed series' title and forecast rows, in series order. The rows
  // carry their positions N + k, so the band keeps its place when the
  // parameters change afterwards.
  std::vector<SeriesForecast> lastForecasts;
  int chartPageIndex = 0;
  LocaleSeparators separators;

 private:
  // The series count, then the row count, follow the table's shape.
  void AlignParametersToTable();
};

}  // namespace vega

#endif
