#include "core/table_records.h"

#include <algorithm>
#include <utility>

#include "core/cp1251.h"
#include "core/foreign_numbers.h"
#include "core/limits.h"
#include "core/number_text.h"
#include "core/read_errors.h"

namespace vega {
namespace {

constexpr size_t kNone = static_cast<size_t>(-1);

// The cell limit on a shape about to be taken. The counts are those of
// records in memory, far below 2^32, so the product cannot overflow.
void RequireCellLimit(size_t cols, size_t rows) {
  if (static_cast<std::uint64_t>(cols) * rows > static_cast<std::uint64_t>(kMaxTableCells)) {
    throw TableTooLarge(static_cast<std::int64_t>(cols), static_cast<std::int64_t>(rows));
  }
}

// A field's text as it goes into the table, converted in its own memory:
// numbers as spreadsheets write them made plain, then Windows-1251. Titles
// keep their text.
ForeignNumber Decode(std::string& text, bool utf8, bool title) {
  ForeignNumber kind = ForeignNumber::kAsItStands;
  if (utf8) {
    if (!title) kind = PlainSpreadsheetNumber(text);
    Utf8ToCp1251InPlace(text);
  } else if (!title) {
    kind = PlainSpreadsheetNumberCp1251(text);
  }
  return kind;
}

bool ReadsAsNumber(std::string_view text, long double& value) {
  return TryParseNumber(text, '.', value) || TryParseNumber(text, ',', value);
}

// Whether the labels of column 0 so far are all numbers, each below the one
// before: a table written newest first.
class LabelOrder {
 public:
  void Add(std::string_view label) {
    long double value = 0;
    if (!falling_) return;
    if (!ReadsAsNumber(label, value) || (any_ && !(value < last_))) {
      falling_ = false;
      return;
    }
    any_ = true;
    last_ = value;
  }
  bool Falling() const { return falling_ && any_; }

 private:
  bool falling_ = true;
  bool any_ = false;
  long double last_ = 0;
};

// The decimal separator the numbers of the table were written with.
class WrittenDecimal {
 public:
  void Observe(std::string_view text) {
    const bool comma = text.find(',') != std::string_view::npos;
    const bool point = text.find('.') != std::string_view::npos;
    if (!comma && !point) return;
    long double value = 0;
    if (comma && TryParseNumber(text, ',', value)) commas_ = true;
    if (point && TryParseNumber(text, '.', value)) points_ = true;
  }
  void Merge(const WrittenDecimal& other) {
    commas_ = commas_ || other.commas_;
    points_ = points_ || other.points_;
  }
  char Separator() const { return commas_ == points_ ? 0 : commas_ ? ',' : '.'; }

 private:
  bool commas_ = false;
  bool points_ = false;
};

// What the first walk finds of the records: everything the second needs to
// store the table at once.
struct TableExtent {
  size_t first = kNone;  // the table's first record
  size_t end = 0;        // after its last
  size_t cols = 0;
  bool firstIsData = true;
  bool linesOutside = false;
  bool labelsFall = false;
};

TableExtent FindTable(RecordSource& source, bool oneField, char decimal, DecimalSeparatorRule& rule,
                      WrittenDecimal& written) {
  TableExtent extent;
  const bool utf8 = source.Utf8();
  // What the records after the table's last one so far hold: they join it
  // when a record with content follows, and are notes below it otherwise.
  DecimalSeparatorRule pending(decimal);
  WrittenDecimal pendingWritten;
  size_t pendingCols = 0;
  bool pendingText = false;
  LabelOrder labels, pendingLabels;
  RecordBuffer record;
  for (size_t index = 0; source.Next(record); ++index) {
    if (record.count == 0) {
      // An empty line widens nothing; inside the table it is a row.
      if (extent.first != kNone) pendingLabels.Add({});
      continue;
    }
    bool content = false;
    bool anyText = false;
    bool numbers = true;
    DecimalSeparatorRule here(decimal);
    WrittenDecimal hereWritten;
    std::string label;
    for (size_t i = 0; i < record.count; ++i) {
      // Converted where it stands: the second walk reads it again.
      RecordField& field = record.fields[i];
      const bool something = field.quoted || !field.text.empty();
      anyText = anyText || something;
      if (i > 0 && something) content = true;
      std::string& text = field.text;
      Decode(text, utf8, false);
      RequireCellLength(text.size(), field.line);
      // The header rule, for the table's first record only; a quoted field
      // counts as text there.
      numbers = numbers && extent.first == kNone && !field.quoted && ReadsAsNumberWithEitherSeparator(text);
      here.Observe(text);
      if (i > 0) hereWritten.Observe(text);
      if (i == 0) label = text;
    }
    if (!(oneField || content)) {
      if (extent.first == kNone) {
        extent.linesOutside = extent.linesOutside || anyText;
      } else {
        pending.Merge(here);
        pendingWritten.Merge(hereWritten);
        pendingCols = std::max(pendingCols, record.count);
        pendingText = pendingText || anyText;
        pendingLabels.Add(label);
      }
      continue;
    }
    if (extent.first == kNone) {
      extent.first = index;
      extent.firstIsData = numbers;
      // Titles are no numbers: the header stays out of the decimal rule,
      // and its corner is no label.
      if (!numbers) {
        here = DecimalSeparatorRule(decimal);
        hereWritten = WrittenDecimal();
      }
      if (numbers || oneField) pendingLabels.Add(label);
    } else {
      pendingLabels.Add(label);
    }
    rule.Merge(pending);
    rule.Merge(here);
    written.Merge(pendingWritten);
    written.Merge(hereWritten);
    pending = DecimalSeparatorRule(decimal);
    pendingWritten = WrittenDecimal();
    extent.cols = std::max({extent.cols, pendingCols, record.count});
    pendingCols = 0;
    pendingText = false;
    labels = pendingLabels;
    extent.end = index + 1;
  }
  extent.linesOutside = extent.linesOutside || pendingText;
  // A single series numbered 1 ... n never falls.
  extent.labelsFall = !oneField && labels.Falling();
  return extent;
}

// What of a table of `observations` and `series` is taken.
RecordsTaken Taken(std::int64_t observations, std::int64_t series, bool labelsFall, bool limits) {
  RecordsTaken taken;
  taken.observations = observations;
  taken.series = series;
  taken.lastTaken = limits ? std::min<std::int64_t>(observations, kMaxDataRows) : observations;
  if (limits && observations > kMaxDataRows && !labelsFall) {
    taken.firstTaken = observations - kMaxDataRows + 1;
    taken.lastTaken = observations;
  }
  taken.seriesCut = limits && series > kMaxSeriesCount;
  taken.linesOutside = taken.RowsCut() || taken.SeriesCut();
  return taken;
}

}  // namespace

RecordsTaken TakeWithinLimits(DataTable& table) {
  LabelOrder labels;
  for (int r = 1; r < table.RowCount(); ++r) labels.Add(table.Cell(0, r));
  const RecordsTaken taken = Taken(table.RowCount() - 1, table.ColCount() - 1, labels.Falling(), true);
  if (!taken.RowsCut() && !taken.SeriesCut()) return taken;
  DataTable kept;
  const int cols = std::min(table.ColCount(), kMaxSeriesCount + 1);
  const int rows = static_cast<int>(taken.lastTaken - taken.firstTaken + 2);
  kept.SetColCount(cols);
  kept.SetRowCount(rows);
  for (int c = 0; c < cols; ++c) {
    kept.SetCell(c, 0, table.Cell(c, 0));
    for (int r = 1; r < rows; ++r) kept.SetCell(c, r, table.Cell(c, static_cast<int>(taken.firstTaken) + r - 1));
  }
  table = std::move(kept);
  return taken;
}

std::string TakenMessage(const RecordsTaken& taken) {
  const bool rows = taken.RowsCut();
  const bool series = taken.SeriesCut();
  if (!rows && !series) return {};
  std::string message = "Таблица больше допустимой (не более " + FormatInteger(kMaxDataRows) + " наблюдений и " +
                        FormatInteger(kMaxSeriesCount) + " рядов): взяты ";
  if (rows) message += "наблюдения " + FormatInteger(taken.firstTaken) + "–" + FormatInteger(taken.lastTaken);
  if (rows && series) message += " и ";
  if (series) message += "первые " + FormatInteger(kMaxSeriesCount) + " рядов";
  return message + ".";
}

RecordsTaken MakeTable(DataTable& table, RecordSource& source, bool oneField, char decimal, bool limits) {
  // First the table's records, its shape, the header and the decimal
  // separators, with nothing stored, so that records refused cost no memory
  // beyond their source; then the fields go straight into the table, so
  // that no cell is ever held twice.
  DecimalSeparatorRule rule(decimal);
  WrittenDecimal written;
  TableExtent extent = FindTable(source, oneField, decimal, rule, written);
  if (extent.first == kNone) extent.first = extent.end = extent.cols = 0;
  if (oneField && extent.end > extent.first) extent.cols = 2;
  const bool madeHeader = extent.end > extent.first && extent.firstIsData;
  const size_t rows = extent.end - extent.first + (madeHeader ? 1 : 0);
  RequireCellLimit(extent.cols, rows);  // then both counts fit an int

  RecordsTaken taken = Taken(rows > 0 ? static_cast<std::int64_t>(rows) - 1 : 0,
                             extent.cols > 0 ? static_cast<std::int64_t>(extent.cols) - 1 : 0, extent.labelsFall,
                             limits);
  taken.writtenDecimal = written.Separator();
  taken.linesOutside = taken.linesOutside || extent.linesOutside;
  const size_t cols = static_cast<size_t>(taken.series < kMaxSeriesCount || !limits ? extent.cols : kMaxSeriesCount + 1);
  const size_t rowsTaken = rows == 0 ? 0 : static_cast<size_t>(taken.lastTaken - taken.firstTaken + 2);

  DataTable::Batch batch(table);
  table.SetColCount(static_cast<int>(cols));
  table.SetRowCount(static_cast<int>(rowsTaken));
  if (madeHeader) {
    for (size_t c = 0; c < cols; ++c) table.SetCell(static_cast<int>(c), 0, DefaultTitle(static_cast<int>(c)));
  }
  const bool utf8 = source.Utf8();
  source.Rewind();
  RecordBuffer record;
  for (size_t index = 0; index < extent.end && source.Next(record); ++index) {
    if (index < extent.first) continue;
    // The record's observation (0 for the header) and the row it takes.
    const auto observation = static_cast<std::int64_t>(index - extent.first) + (madeHeader ? 1 : 0);
    const bool titles = observation == 0;
    if (!titles && (observation < taken.firstTaken || observation > taken.lastTaken)) continue;
    const int row = titles ? 0 : static_cast<int>(observation - taken.firstTaken + 1);
    size_t c = 0;
    if (oneField) {
      table.SetCell(0, row, titles ? DefaultTitle(0) : FormatInteger(row));
      c = 1;
    }
    for (size_t i = 0; i < record.count && c < cols; ++i, ++c) {
      RecordField& field = record.fields[i];
      const ForeignNumber kind = Decode(field.text, utf8, titles);
      if (!titles) rule.Adopt(field.text, kind);
      // Wide text decoded takes more room than the cell it makes: three
      // bytes of UTF-8, grown twice over while decoded, for the one of a "?".
      if (field.text.capacity() > 2 * field.text.size() + 32) field.text.shrink_to_fit();
      table.SetCell(static_cast<int>(c), row, std::move(field.text));
    }
    // A short record leaves empty cells.
    for (; c < cols; ++c) table.SetCell(static_cast<int>(c), row, std::string());
  }
  return taken;
}

namespace {

// Records held whole, as a workbook's reader gives them.
class HeldRecords : public RecordSource {
 public:
  explicit HeldRecords(const std::vector<std::vector<RecordField>>& records) : records_(records) {}
  bool Utf8() const override { return true; }
  void Rewind() override { next_ = 0; }
  bool Next(RecordBuffer& record) override {
    if (next_ == records_.size()) return false;
    record.count = 0;
    const std::vector<RecordField>& fields = records_[next_++];
    // A record with nothing in it is an empty line.
    const bool empty = std::all_of(fields.begin(), fields.end(),
                                   [](const RecordField& field) { return !field.quoted && field.text.empty(); });
    if (empty) return true;
    for (const RecordField& field : fields) {
      RecordField& copy = record.Add();
      copy.text = field.text;
      copy.quoted = field.quoted;
      copy.line = field.line;
    }
    return true;
  }

 private:
  const std::vector<std::vector<RecordField>>& records_;
  size_t next_ = 0;
};

}  // namespace

RecordsTaken MakeTableFromRecords(DataTable& table, const std::vector<std::vector<RecordField>>& records,
                                  char decimal) {
  HeldRecords source(records);
  const bool oneField = std::all_of(records.begin(), records.end(),
                                    [](const std::vector<RecordField>& fields) { return fields.size() <= 1; });
  return MakeTable(table, source, oneField, decimal);
}

}  // namespace vega
