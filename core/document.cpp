/*
 * Holds one table, its parameters and the name and form of its file together, and turns edits into
 * undo steps. An edit normally passes through RunStep: BeginStep saves the frame and attaches the
 * journal, the change writes to the table, and EndStep packs both into a TableStep that Record
 * offers to the history. Typing has its own path, which joins the keystrokes in one cell into one
 * step. Files and pasted tables are first read into a separate DataTable and then swapped in by
 * TakeTable, after which the parameters follow the table's counts. Listeners are told through
 * Notify once a change is complete.
 */
#include "core/document.h"

#include <algorithm>
#include <utility>

#include "core/foreign_numbers.h"
#include "core/limits.h"
#include "core/position_labels.h"
#include "core/read_errors.h"
#include "core/csv_reader.h"
#include "core/table_limits.h"
#include "core/table_reading.h"
#include "core/table_transpose.h"

namespace vega {

// The parameters drive the table through these callbacks, which fill only empty labels and titles.
// The lambdas capture `this`, so they are good only while the document stays at its address.
Document::Document(LocaleSeparators separators) : separators_(std::move(separators)) {
  parameters_.onDataRowsChanged = [this] { table_.ApplyRowCount(parameters_.DataRows()); };
  parameters_.onSeriesCountChanged = [this] {
    SetPage(0);
    table_.ApplySeriesCount(parameters_.SeriesCount());
  };
}

void Document::Start() {
  if (history_ != nullptr) history_->Empty();
  changes_.Restarted();
  Notify();
}

// Runs `change` in one of three ways: as part of an open step or without a history it is only made
// and announced; when the step would not fit, it is made unrecorded; otherwise it becomes a step
// of its own. `fits` has to be worked out by the caller beforehand, as the change may consume its
// input.
template <typename Change>
void Document::RunStep(Change change, ChangeState::Source source, bool fits) {
  // Part of a step under way (the parameters dialog's fields), or no
  // history to keep it: a document that only reads files makes no steps.
  if (before_ || history_ == nullptr) {
    change();
    Notify();
    return;
  }
  if (!fits) {
    change();
    // The older steps describe the table before this unrecorded change, so none of them could be
    // applied correctly any more.
    history_->Empty();
    changes_.Stepped(source, false);
    Notify();
    return;
  }
  BeginStep();
  try {
    change();
  } catch (...) {
    // A change that throws may already have rewritten cells. Ending the step here detaches the
    // journal and records that part, so it can still be undone.
    EndStep(source);
    throw;
  }
  EndStep(source);
}

// The state beside the cell texts that a step has to bring back: the shape, the parameters and the
// chart page.
TableFrame Document::Frame() const {
  return {table_.ColCount(),        table_.RowCount(),           table_.FixedCols(),
          table_.FixedRows(),       parameters_.DataRows(),      parameters_.SeriesCount(),
          parameters_.LeadPeriod(), chartPageIndex_};
}

// A set `before_` also marks a step as open, which is how RunStep and EndStep recognise one.
void Document::BeginStep() {
  if (history_ == nullptr) return;
  before_ = Frame();
  table_.SetJournal(&journal_);
}

void Document::EndStep(ChangeState::Source source) {
  if (!before_) return;
  // Detached first, so that later writes outside a step are not noted. Take then empties the
  // journal for the next step.
  table_.SetJournal(nullptr);
  TableStep step(*before_, journal_.Take(), table_, Frame());
  // Cleared before Record notifies; otherwise an edit made by a listener would count as part of
  // this finished step.
  before_.reset();
  Record(std::move(step), source);
}

void Document::Record(TableStep step, ChangeState::Source source) {
  // Also told of a step that changed nothing: typing that ends with the
  // text it began with leaves the table as it was.
  if (history_ == nullptr || !step.ChangesTable()) {
    Notify();
    return;
  }
  if (!history_->Fits(step.Bytes())) {
    history_->Empty();
    changes_.Stepped(source, false);
    Notify();
    return;
  }
  history_->Keep(std::move(step));
  changes_.Stepped(source, true);
  Notify();
}

// Typing still open in another cell is closed first, because the typed position and its earlier
// text are held only once.
void Document::StartTyping(int col, int row) {
  FinishTyping();
  typedCol_ = col;
  typedRow_ = row;
  typedBefore_ = table_.Cell(col, row);
}

void Document::Type(int col, int row, std::string text) {
  // Keystrokes in the cell being typed are written without a step; FinishTyping records them all
  // against the text saved by StartTyping.
  if (col == typedCol_ && row == typedRow_) {
    table_.SetCell(col, row, std::move(text));
    Notify();
    return;
  }
  // Read before SetCell overwrites it, and copied only when there is a history to keep it.
  std::string before = history_ != nullptr ? table_.Cell(col, row) : std::string();
  table_.SetCell(col, row, std::move(text));
  if (history_ != nullptr) {
    Record(TableStep(table_, Frame(), col, row, std::move(before)), ChangeState::Source::kOther);
  } else {
    Notify();
  }
}

void Document::FinishTyping() {
  // A column of -1 means that no typing is open, so the call can be repeated without effect.
  if (typedCol_ < 0) return;
  // A data cell takes numbers as a pasted one does; column t, the titles and
  // the corner keep what was typed.
  if (typedCol_ >= 1 && typedRow_ >= 1) {
    std::string text = table_.Cell(typedCol_, typedRow_);
    AdoptTypedText(text, separators_.decimal);
    if (text != table_.Cell(typedCol_, typedRow_)) table_.SetCell(typedCol_, typedRow_, std::move(text));
  }
  // Writing a cell never alters the shape or the parameters, so a single frame serves for both
  // sides of the step.
  TableStep step(table_, Frame(), typedCol_, typedRow_, std::move(typedBefore_));
  typedCol_ = typedRow_ = -1;
  typedBefore_.clear();
  Record(std::move(step), ChangeState::Source::kOther);
}

// Returns false with the document unchanged when the block breaks a limit; an empty block counts
// as pasted.
bool Document::PasteBlock(int col, int row, TextBlock block) {
  if (block.empty()) return true;
  // Told before the texts are converted, as the windows tell it.
  const bool fits = PasteFitsHistory(col, row, block);
  // Converted first: the cell limit counts the characters a cell will hold,
  // not the bytes of their UTF-8.
  AdoptForeignTexts(block, separators_.decimal);
  const int width = BlockWidth(block);
  size_t longestCell = 0;
  for (const auto& cells : block) {
    for (const auto& cell : cells) longestCell = std::max(longestCell, cell.size());
  }
  const BlockShape shape{static_cast<std::int64_t>(block.size()), width, static_cast<std::int64_t>(longestCell)};
  if (CheckPaste(col, row, shape) != PasteFit::kFits) return false;
  RunStep(
      [&] {
    const long long lastCol = col + static_cast<long long>(width) - 1;
    const long long lastRow = row + static_cast<long long>(block.size()) - 1;
    DataTable::Batch batch(table_);
    // Growth comes before the writing, so that the cells land inside the shape and pasted titles
    // replace the default ones. With 5 columns and 11 rows, a block 3 wide and 2 high at column 4,
    // row 10 ends at column 6, row 11; the parameters become 11 data rows and 6 series, and the
    // table 7 columns by 12 rows.
    if (lastCol >= table_.ColCount() || lastRow >= table_.RowCount()) {
      // The grown table's counts, which CheckPaste found within the limits.
      parameters_.SetDataRows(static_cast<int>(std::max<long long>(table_.RowCount() - 1, lastRow)));
      parameters_.SetSeriesCount(static_cast<int>(std::max<long long>(table_.ColCount() - 1, lastCol)));
      table_.ApplyShape(parameters_.DataRows(), parameters_.SeriesCount());
    }
    for (size_t r = 0; r < block.size(); ++r) {
      auto& cells = block[r];
      // Short rows empty the cells up to the block's width without growing:
      // a block of one wide row and many short ones stays the size of its text.
      for (size_t c = 0; c < static_cast<size_t>(width); ++c) {
        table_.SetCell(col + static_cast<int>(c), row + static_cast<int>(r),
                       c < cells.size() ? std::move(cells[c]) : std::string());
      }
    }
      },
      ChangeState::Source::kOther, fits);
  return true;
}

// The count limits are applied only to a paste that makes the table grow; one inside the present
// shape is refused only for a cell that is too long.
PasteFit Document::CheckPaste(int col, int row, const BlockShape& shape) const {
  if (shape.rows == 0) return PasteFit::kFits;
  if (shape.longestCell > kMaxCellLength) return PasteFit::kCellTooLong;
  // In 64 bits: the counts come from clipboard text of any length.
  const std::int64_t lastCol = col + shape.width - 1;
  const std::int64_t lastRow = row + shape.rows - 1;
  if (lastCol < table_.ColCount() && lastRow < table_.RowCount()) return PasteFit::kFits;
  // The counts of the grown table: the series count is its last column, the
  // row count its last row, as column 0 and row 0 are headers.
  const std::int64_t dataRows = std::max<std::int64_t>(table_.RowCount() - 1, lastRow);
  const std::int64_t seriesCount = std::max<std::int64_t>(table_.ColCount() - 1, lastCol);
  return dataRows > kMaxDataRows || seriesCount > kMaxSeriesCount ? PasteFit::kBeyondLimits : PasteFit::kFits;
}

// The range is clipped to the shape, so hidden cells keep their texts. A start of -1 with 3
// columns clears columns 0 and 1.
void Document::ClearCells(int col, int row, int cols, int rows) {
  RunStep(
      [&] {
    DataTable::Batch batch(table_);
    const int lastCol = std::min(col + cols, table_.ColCount());
    const int lastRow = std::min(row + rows, table_.RowCount());
    for (int c = std::max(col, 0); c < lastCol; ++c) {
      for (int r = std::max(row, 0); r < lastRow; ++r) {
        if (!table_.Cell(c, r).empty()) table_.SetCell(c, r, std::string());
      }
    }
      },
      ChangeState::Source::kOther, ClearFitsHistory(col, row, cols, rows));
}

void Document::ClearTable() {
  RunStep([this] { table_.ClearTable(); }, ChangeState::Source::kOther, ClearTableFitsHistory());
}

// Must run while the block still has its texts, as PasteBlock moves them into the table. Cell also
// returns hidden texts, so those the paste would replace are counted too.
bool Document::PasteFitsHistory(int col, int row, const TextBlock& block) const {
  if (history_ == nullptr) return true;
  // The block's texts over the cells they replace, and, when the table
  // grows, a numbering or a title for every new row and column: at most
  // what the step will keep, as UTF-8 is never shorter than the code page.
  std::int64_t bytes = 0;
  int width = 0;
  for (size_t r = 0; r < block.size(); ++r) {
    width = std::max(width, static_cast<int>(block[r].size()));
    for (size_t c = 0; c < block[r].size(); ++c) {
      bytes += TableStep::CellBytes(table_.Cell(col + static_cast<int>(c), row + static_cast<int>(r)), block[r][c]);
    }
  }
  // A block 3 wide and 2 high at column 4, row 10 of a table with 5 columns and 11 rows gives 1
  // new row and 2 new columns, so 1 + 2 + 2 * 2 = 7 allowances are added.
  const std::int64_t newRows = std::max<std::int64_t>(0, row + static_cast<std::int64_t>(block.size()) - table_.RowCount());
  const std::int64_t newCols = std::max<std::int64_t>(0, col + static_cast<std::int64_t>(width) - table_.ColCount());
  bytes += (newRows + newCols + static_cast<std::int64_t>(block.size()) * newCols) *
           TableStep::CellBytes(std::string(), "Y000");
  return Fits(bytes);
}

// Walks the same clipped range as ClearCells and skips empty cells as it does; the two have to
// stay alike for the estimate to hold.
bool Document::ClearFitsHistory(int col, int row, int cols, int rows) const {
  if (history_ == nullptr) return true;
  std::int64_t bytes = 0;
  const int lastCol = std::min(col + cols, table_.ColCount());
  const int lastRow = std::min(row + rows, table_.RowCount());
  for (int c = std::max(col, 0); c < lastCol; ++c) {
    for (int r = std::max(row, 0); r < lastRow; ++r) {
      const std::string& text = table_.Cell(c, r);
      if (!text.empty()) bytes += TableStep::CellBytes(text, std::string());
    }
  }
  return Fits(bytes);
}

bool Document::ClearTableFitsHistory() const {
  // Starting at 1 with one less than each count ends exactly at the table's edge and leaves out
  // the titles and column 0, as DataTable::ClearTable does.
  return ClearFitsHistory(1, 1, table_.ColCount() - 1, table_.RowCount() - 1);
}

// Reads into a table of its own that starts with this one's shape, so a read that throws leaves
// the document as it was.
DataTable Document::ReadTable(const std::string& path, Progress* progress, FileForm* form) const {
  DataTable read;
  read.SetColCount(table_.ColCount());
  read.SetRowCount(table_.RowCount());
  ReadTableFile(read, path, separators_.decimal, SheetChoice(), form, true, progress);
  return read;
}

std::optional<DataTable> Document::ReadTable(const std::string& path, const SheetChoice& choose,
                                             Progress* progress, FileForm* form) const {
  DataTable read;
  read.SetColCount(table_.ColCount());
  read.SetRowCount(table_.RowCount());
  // On false the partly read table is dropped with the function's locals, and the caller gets no
  // table to open.
  if (!ReadTableFile(read, path, separators_.decimal, choose, form, true, progress)) return std::nullopt;
  return read;
}

void Document::RequirePastableSize(std::uint64_t utf8Bytes) {
  if (utf8Bytes > kMaxTableFileBytes) throw ClipboardTextTooLong();
}

DataTable Document::ReadPastedTable(std::string_view text, Progress* progress, RecordsTaken* taken) const {
  // Checked before any parsing, so an oversized text costs no reading.
  RequirePastableSize(text.size());
  DataTable read;
  CsvRefusal refusal;
  ProgressMeter meter(progress, text.size(), kCsvPasses);
  try {
    CsvFileRead csv;
    refusal = ReadCsvBytes(read, text, separators_.decimal, &csv, true, meter);
    // Filled in before the refusals below are examined, so the caller has it even when one of them
    // throws.
    if (taken != nullptr) *taken = csv.taken;
  } catch (const CellTooLong& fault) {
    throw InClipboard(fault);
  }
  if (refusal.noCell) throw NoTableInClipboard();
  if (refusal.unclosedQuoteLine != 0) throw InClipboard(UnclosedQuote(refusal.unclosedQuoteLine));
  return read;
}

bool Document::ReplacementFits(const DataTable& read) const {
  // The step's size is found first: a table too large for the history is
  // never copied into a step.
  return history_ == nullptr || history_->Fits(TableStep::BytesBetween(table_, read));
}

// Returns whether the limits cut the table. The fit is found before the step runs, because
// TakeTable empties `read`.
bool Document::Replace(DataTable&& read, ChangeState::Source source) {
  bool cut = false;
  const bool fits = ReplacementFits(read);
  RunStep([&] { cut = TakeTable(std::move(read)); }, source, fits);
  return cut;
}

bool Document::OpenFile(DataTable&& read, std::string fileName, FileForm form) {
  const bool cut = Replace(std::move(read), ChangeState::Source::kFile);
  // Set only after the replacement, so an exception there leaves the old name and form. Replace
  // has already notified with the old name, hence the second Notify.
  fileName_ = std::move(fileName);
  fileForm_ = std::move(form);
  Notify();
  return cut;
}

// Makes no undo step: Start empties the history, so the opened file is the earliest state that can
// be reached.
bool Document::StartWithFile(DataTable&& read, std::string fileName, FileForm form) {
  const bool cut = TakeTable(std::move(read));
  fileName_ = std::move(fileName);
  fileForm_ = std::move(form);
  Start();
  return cut;
}

void Document::Recover(DataTable&& read, std::string fileName, int leadPeriod, FileForm form) {
  TakeTable(std::move(read));
  // The lead period is no part of the table, so TakeTable cannot derive it as it does the two
  // counts.
  parameters_.SetLeadPeriod(leadPeriod);
  fileName_ = std::move(fileName);
  fileForm_ = std::move(form);
  if (history_ != nullptr) history_->Empty();
  changes_.Recovered();
  Notify();
}

bool Document::PasteTable(DataTable&& read) { return Replace(std::move(read), ChangeState::Source::kOther); }

// The order matters: the parameters are aligned only after the cut, so they take the counts that
// remain. The batch holds back the observer's reset until table and parameters agree.
bool Document::TakeTable(DataTable&& read) {
  DataTable::Batch batch(table_);
  SetPage(0);
  table_.ReplaceWith(std::move(read));
  const bool cut = CutToLimits(table_);
  AlignParametersToTable();
  return cut;
}

// The counts trade places: 5 columns and 11 rows turn into 4 data rows and 10 series, and each is
// held to its new limit.
bool Document::TransposeFits() const {
  return table_.ColCount() - 1 <= kMaxDataRows && table_.RowCount() - 1 <= kMaxSeriesCount;
}

// Builds the whole turned table just to measure the step, so it is not a cheap query on a large
// table.
bool Document::TransposeFitsHistory() const { return ReplacementFits(Transposed(table_)); }

bool Document::Transpose() {
  if (!TransposeFits()) return false;
  DataTable turned = Transposed(table_);
  const bool fits = ReplacementFits(turned);
  RunStep([&] { TakeTable(std::move(turned)); }, ChangeState::Source::kOther, fits);
  return true;
}

void Document::CancelOpen() {
  RunStep([this] {
    SetPage(0);
    AlignParametersToTable();
  });
}

// Opens a step that spans several calls: the setters and ApplyParameters find `before_` set and
// join it until FinishParameters. A repeated call keeps the first frame, so undo goes back to the
// state before the first change.
void Document::StartParameters() {
  if (!before_) BeginStep();
}

void Document::SetDataRows(int value) {
  RunStep([this, value] { parameters_.SetDataRows(value); });
}

void Document::SetSeriesCount(int value) {
  RunStep([this, value] { parameters_.SetSeriesCount(value); });
}

void Document::SetLeadPeriod(int value) {
  RunStep([this, value] { parameters_.SetLeadPeriod(value); });
}

void Document::ApplyParameters() {
  // Applies both counts to the table directly, whether or not a setter has called back, and fills
  // labels and titles that are empty.
  RunStep([this] { table_.ApplyShape(parameters_.DataRows(), parameters_.SeriesCount()); });
}

// Does nothing when no step is open, and a step that changed nothing is not kept.
void Document::FinishParameters() { EndStep(ChangeState::Source::kOther); }

void Document::Calculate(CalculationSink& report) {
  // Passes the entries on and keeps each completed series' forecast and values.
  class Keeping : public CalculationSink {
   public:
    Keeping(CalculationSink& report, CalculationValues& values) : report_(report), values_(values) {}
    void Entry(std::string_view entry) override { report_.Entry(entry); }
    void SeriesCompleted(SeriesResult result) override {
      // The title, forecast and values are copied out before the result is moved on to the report
      // below.
      forecasts.push_back({result.title, result.forecast});
      values_.series.push_back({result.title, AnalysisValues(result.fit.y)});
      report_.SeriesCompleted(std::move(result));
    }
    std::vector<SeriesForecast> forecasts;

   private:
    CalculationSink& report_;
    CalculationValues& values_;
  };
  // Labels are needed for the forecast as well: 10 data rows with a lead period of 3 take 13
  // positions.
  const int positions = parameters_.DataRows() + parameters_.LeadPeriod();
  lastValues_ = CalculationValues{parameters_.DataRows(), parameters_.LeadPeriod(), {}, PositionLabels(table_, positions)};
  Keeping keeping(report, lastValues_);
  // The list's room is kept from one calculation to the next.
  std::vector<std::string> list = std::move(forecastList_);
  list.clear();
  lastForecasts_.clear();
  try {
    // Qualified because the member of the same name hides the free function.
    vega::Calculate(table_, parameters_, separators_.decimal, keeping, &list);
  } catch (...) {
    // The series completed before the exception stay available as results.
    SetResults(std::move(list), std::move(keeping.forecasts));
    throw;
  }
  SetResults(std::move(list), std::move(keeping.forecasts));
}

void Document::SetResults(std::vector<std::string> forecastList, std::vector<SeriesForecast> forecasts) {
  forecastList_ = std::move(forecastList);
  lastForecasts_ = std::move(forecasts);
}

// The history is left alone, so steps made before saving can still be undone.
void Document::Saved(std::string fileName, FileForm form) {
  fileName_ = std::move(fileName);
  fileForm_ = std::move(form);
  changes_.Saved();
  Notify();
}

void Document::Undo(const TableStep& step) {
  // Declared first and so destroyed last: the observer hears its one reset after the cells, the
  // parameters and the change state are all back.
  const DataTable::Batch batch(table_);
  Restore(step.Undo(table_));
  changes_.Undone();
  Notify();
}

void Document::Redo(const TableStep& step) {
  const DataTable::Batch batch(table_);
  Restore(step.Redo(table_));
  changes_.Redone();
  Notify();
}

// Takes only the parameters and the chart page from the frame; its column, row and fixed counts
// are not used here.
void Document::Restore(const TableFrame& frame) {
  parameters_.Restore(frame.dataRows, frame.seriesCount, frame.leadPeriod);
  SetPage(frame.chartPageIndex);
}

void Document::Notify() {
  if (changeListener_) changeListener_();
  // Told last: the recovery copy has taken the change in, and the listener
  // may draw from the document.
  if (!chartPageSet_) return;
  // Lowered before the call, so that a listener which leads to another Notify is not called again
  // for the same page change.
  chartPageSet_ = false;
  if (chartPageListener_) chartPageListener_();
}

// Column 0 and row 0 are headers, so 5 columns mean 4 series. If a setter calls back, the table
// already has that count and only its empty labels or titles are filled.
void Document::AlignParametersToTable() {
  parameters_.SetSeriesCount(table_.ColCount() - 1);
  parameters_.SetDataRows(table_.RowCount() - 1);
}

}  // namespace vega
