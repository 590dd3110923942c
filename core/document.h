#ifndef CORE_DOCUMENT_H
#define CORE_DOCUMENT_H

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/calculate.h"
#include "core/change_state.h"
#include "core/data_table.h"
#include "core/forecast.h"
#include "core/locale_separators.h"
#include "core/progress.h"
#include "core/table_parameters.h"
#include "core/table_reading.h"
#include "core/table_step.h"
#include "core/text_block.h"
#include "core/trend_analysis.h"

namespace vega {

// What a paste's count says of it.
enum class PasteFit {
  kFits,
  kBeyondLimits,  // the grown table would pass the parameters' limits
  kCellTooLong,   // a cell is longer than kMaxCellLength
};

// Where the document's steps go: the undo history, which keeps them within
// its memory.
class StepHistory {
 public:
  virtual ~StepHistory() = default;
  // Whether a step keeping `bytes` fits in the history at all.
  virtual bool Fits(std::int64_t bytes) const = 0;
  // Keeps a step that has been done and fits.
  virtual void Keep(TableStep step) = 0;
  // Forgets every step.
  virtual void Empty() = 0;
};

// What the user works on: the table, its parameters, the results of the
// last calculation, the chart page, the current file and whether the table
// is changed, with the separators that every number text of the windows
// uses, decided once at start-up. Every change is one of the methods below,
// each a thing the user does; a change of the table is one step, handed to
// the history, which undoes and redoes it through Undo and Redo.
class Document {
 public:
  explicit Document(LocaleSeparators separators = {});
  Document(const Document&) = delete;
  Document& operator=(const Document&) = delete;

  const DataTable& Table() const { return table_; }
  const TableParameters& Parameters() const { return parameters_; }
  // The trend values of the last calculation, every series' positions
  // 1 ... N + L one series after another.
  const std::vector<std::string>& ForecastList() const { return forecastList_; }
  // Beside the trend values, for the chart's band and the forecast CSV file:
  // each completed series' title and forecast rows, in series order. The rows
  // carry their positions N + k, so the band keeps its place when the
  // parameters change afterwards.
  const std::vector<SeriesForecast>& LastForecasts() const { return lastForecasts_; }
  // The labels of the positions 1 ... N + L of the last calculation's table
  // (PositionLabels), for the forecast CSV file, the copied tables and the
  // analysis.
  const std::vector<std::string>& LastLabels() const { return lastValues_.labels; }
  // The values of each completed series of the last calculation, with its
  // N and L: what the trend analysis reads, kept as they were calculated.
  const CalculationValues& LastValues() const { return lastValues_; }
  int ChartPageIndex() const { return chartPageIndex_; }
  const LocaleSeparators& Separators() const { return separators_; }
  // The file last opened or saved, in the platform's own bytes; "" before any.
  const std::string& FileName() const { return fileName_; }
  // How that file is written: "Сохранить" writes it so again.
  const FileForm& CurrentForm() const { return fileForm_; }
  // Whether saving to the current file in its own form drops lines the
  // table did not take (titles, notes, rows and columns beyond the limits).
  bool SaveDropsLines() const { return fileForm_.delimited && fileForm_.taken.linesOutside; }
  // Whether the table differs from what was last saved or opened: closing
  // and the steps that empty the history ask first.
  bool IsChanged() const { return changes_.Changed(); }
  // The shape, the parameters and the chart page, as a step keeps them.
  TableFrame Frame() const;

  // The history the steps go to. Without one no step is made, and the
  // table is never taken for changed: a document that only reads files and
  // calculates keeps no copy of its table.
  void SetHistory(StepHistory* history) { history_ = history; }
  void SetTableObserver(TableObserver* observer) { table_.SetObserver(observer); }
  // Called after every change of the table and of whether it is changed,
  // typing included: the recovery copy follows them.
  void SetChangeListener(std::function<void()> listener) { changeListener_ = std::move(listener); }
  // Called once a change that set the chart page has ended, the table and
  // the parameters whole: the open command, a change of the series count,
  // undo and redo. The chart window's own paging (SetChartPage) is not told.
  void SetChartPageListener(std::function<void()> listener) { chartPageListener_ = std::move(listener); }
  // Whether a cell is being typed into: its texts are in the table, not yet
  // in a step.
  bool IsTyping() const { return typedCol_ >= 0; }

  // The run begins with the table as it stands (after the start-up dialog
  // or the file named on the command line): no step to undo, unchanged.
  void Start();

  // Typing into a cell: from the start of its editing to its end, the
  // cell's texts are stored as they are typed, and the whole edit is one
  // step. At its end a data cell (a series column, rows 1 and below) is
  // normalised as a pasted cell (AdoptTypedText). Typing outside an edit is
  // a step of its own.
  void StartTyping(int col, int row);
  void Type(int col, int row, std::string text);
  void FinishTyping();

  // A paste into the grid: `block` (UTF-8, as split from the clipboard's
  // text) written with its first cell at (col, row) of the table, its numbers
  // made plain and its texts converted by the rule for foreign texts, short
  // rows completed with empty cells. Where the block reaches past
  // the table, the table first grows as the parameters dialog's OK would after
  // the user enlarged the fields that need it: the parameters take the grown
  // shape (their change actions run), then ApplyShape; nothing ever shrinks.
  // One step. False, with nothing changed, when the grown table would need
  // more than kMaxDataRows observations or kMaxSeriesCount series, or when a
  // cell is longer than kMaxCellLength.
  bool PasteBlock(int col, int row, TextBlock block);
  // Whether a block of `shape` pasted at (col, row) would be taken, told
  // from the clipboard text's count before the text is split.
  PasteFit CheckPaste(int col, int row, const BlockShape& shape) const;
  // Cut and Delete: the cells of the block (col, row, cols × rows) emptied.
  void ClearCells(int col, int row, int cols, int rows);
  // Ctrl+N.
  void ClearTable();

  // Whether each of these changes is a step the history can keep; when it
  // is not, the history goes with the change (the windows ask first). Told
  // from the texts the change will rewrite, without making the step.
  bool PasteFitsHistory(int col, int row, const TextBlock& block) const;
  bool ClearFitsHistory(int col, int row, int cols, int rows) const;
  bool ClearTableFitsHistory() const;

  // A file read apart, for a caller that must look at the table read before
  // it takes its place: the current shape stands for a row count line that
  // cannot be read; a refused file changes nothing. The clipboard's text for
  // "Вставить таблицу" is read as the bytes of a CSV file are, and fails with
  // the reader's refusals, "Ошибка в буфере обмена: ..." before them, or
  // "Буфер обмена не содержит таблицы." for a text with no cell. Either
  // tells the progress its passes, and stopped by it throws Stopped, the
  // document unchanged. `form` gets how the file is written, `taken` what of
  // the text's table was taken.
  DataTable ReadTable(const std::string& path, Progress* progress = nullptr, FileForm* form = nullptr) const;
  DataTable ReadPastedTable(std::string_view text, Progress* progress = nullptr, RecordsTaken* taken = nullptr) const;
  // "Вставить таблицу" takes a text up to the size of a table file (as
  // UTF-8): longer ones are refused before they are converted.
  static void RequirePastableSize(std::uint64_t utf8Bytes);
  // Whether taking `read` in place of the table is a step the history can
  // keep; when it is not, the history goes with the step, and the unsaved
  // changes with it.
  bool ReplacementFits(const DataTable& read) const;
  // The open command (a chosen file, a drop, the command-line file) and
  // "Вставить таблицу": the table read becomes the table with its own
  // corner, titles and column 0, the chart returns to its first page, a
  // shape beyond the limits is cut to them (true when it was, and the user
  // is told kTableCutMessage), and the parameters follow the shape. An opened
  // file becomes the current file; over an unchanged table it leaves the
  // table unchanged.
  bool OpenFile(DataTable&& read, std::string fileName, FileForm form = {});
  // The file named on the command line, as the open command takes it, but
  // as the table the run starts with: no step (nothing before it to undo,
  // and a step would copy the whole table), unchanged.
  bool StartWithFile(DataTable&& read, std::string fileName, FileForm form = {});
  bool PasteTable(DataTable&& read);
  // A recovery copy taken up at start-up: the table the run starts with, as
  // StartWithFile takes it, but changed, since no file holds it; `fileName`
  // the current file of the run that wrote it. No step. The counts follow
  // the table's shape, as they did when the copy was written.
  void Recover(DataTable&& read, std::string fileName, int leadPeriod, FileForm form = {});
  // "Транспонировать": the table turned (Transposed), rows becoming
  // columns, the parameters following the new shape, the chart on its first
  // page; one step. Whether the turned table fits the limits (no more than
  // kMaxDataRows observations and kMaxSeriesCount series), and whether the
  // step fits the history, are told first; Transpose does nothing and gives
  // false when the table would not fit.
  bool TransposeFits() const;
  bool TransposeFitsHistory() const;
  bool Transpose();
  // The open dialog was cancelled: the chart page and the parameters are
  // aligned all the same.
  void CancelOpen();

  // The parameters dialog: its fields reshape the table at once, OK applies
  // the shape, and the whole dialog is one step.
  void StartParameters();
  void SetDataRows(int value);
  void SetSeriesCount(int value);
  void SetLeadPeriod(int value);
  void ApplyParameters();
  void FinishParameters();

  // The calculation: the report's entries go to `report` as they are made,
  // the trend values and the forecasts of the completed series are kept.
  // Throws CalculationError as Calculate does, keeping what was completed.
  void Calculate(CalculationSink& report);
  // The results of a calculation made elsewhere, as Calculate keeps them.
  void SetResults(std::vector<std::string> forecastList, std::vector<SeriesForecast> forecasts);
  // The chart window's page.
  void SetChartPage(int index) { chartPageIndex_ = index; }

  // The table was saved to `fileName` in `form`, which become the current
  // file and its form; the table is unchanged from here.
  void Saved(std::string fileName, FileForm form = {});

  // The history's side: a step undone or redone, and its oldest steps
  // forgotten to stay within its memory.
  void Undo(const TableStep& step);
  void Redo(const TableStep& step);
  void ForgetOldest(int steps) { changes_.Forgot(steps); }

 private:
  // A window's own tests make states that no user action makes (a table out
  // of step with its parameters, results written by hand) through it.
  friend struct DocumentState;

  // A change of the table as one step: the frame before is taken and the
  // cells it rewrites are noted as they change, and the step is handed on
  // when the change ends, also when it fails half-way. A change known not
  // to fit the history (`fits` false) is made without a step, and the
  // history is emptied.
  template <typename Change>
  void RunStep(Change change, ChangeState::Source source = ChangeState::Source::kOther, bool fits = true);
  // Whether a step keeping `bytes` fits the history.
  bool Fits(std::int64_t bytes) const { return history_ == nullptr || history_->Fits(bytes); }
  void BeginStep();
  void EndStep(ChangeState::Source source);
  void Record(TableStep step, ChangeState::Source source);
  // Puts the parameters and the chart page of a step's frame back, the
  // parameters without their change actions (the step puts the table back).
  void Restore(const TableFrame& frame);
  // The table read takes the place of the table: one step, or, too large
  // for the history, no step and no history.
  bool Replace(DataTable&& read, ChangeState::Source source);
  bool TakeTable(DataTable&& read);
  // The series count, then the row count, follow the table's shape.
  void AlignParametersToTable();
  void SetPage(int index) {
    chartPageIndex_ = index;
    chartPageSet_ = true;
  }
  void Notify();

  DataTable table_;
  TableParameters parameters_;
  std::vector<std::string> forecastList_;
  std::vector<SeriesForecast> lastForecasts_;
  CalculationValues lastValues_;
  int chartPageIndex_ = 0;
  LocaleSeparators separators_;
  std::string fileName_;
  FileForm fileForm_;
  ChangeState changes_;
  StepHistory* history_ = nullptr;
  std::function<void()> changeListener_;
  std::function<void()> chartPageListener_;
  // The page was set by the change under way, which tells it at its end.
  bool chartPageSet_ = false;
  // The state before the step under way, while one is.
  std::optional<TableFrame> before_;
  CellJournal journal_;
  // The cell being typed into and its text when the typing began.
  int typedCol_ = -1;
  int typedRow_ = -1;
  std::string typedBefore_;
};

}  // namespace vega

#endif
