#include "core/csv_writer.h"

#include <algorithm>

#include "core/cp1251.h"
#include "core/foreign_numbers.h"
#include "core/number_text.h"
#include "core/text_encoding.h"

namespace vega {
namespace {

// The text of fields in the dialect's encoding.
class Encoder {
 public:
  explicit Encoder(const CsvDialect& dialect) : dialect_(dialect) {}
  void Put(ByteSink& sink, std::string_view cp1251) {
    if (dialect_.wide.width == 0) {
      sink.Write(dialect_.utf8 ? Cp1251ToUtf8(cp1251) : std::string(cp1251));
      return;
    }
    wide_.clear();
    for (const char c : cp1251) AppendWideUnit(Cp1251ToUnicode(static_cast<unsigned char>(c)), dialect_.wide, wide_);
    sink.Write(wide_);
  }
  void PutMark(ByteSink& sink) {
    if (!dialect_.byteOrderMark) return;
    if (dialect_.wide.width == 0) {
      if (dialect_.utf8) sink.Write(kUtf8ByteOrderMark);
      return;
    }
    wide_.clear();
    AppendWideUnit(0xFEFF, dialect_.wide, wide_);
    sink.Write(wide_);
  }

 private:
  const CsvDialect& dialect_;
  std::string wide_;
};

void WriteQuoted(ByteSink& sink, Encoder& encoder, const std::string& field) {
  std::string quoted = "\"";
  for (const char c : field) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  quoted += '"';
  encoder.Put(sink, quoted);
}

// A field is quoted when it holds the separator, or any of the field
// separators a reader may split at (CsvDialect::quoteEverySeparator), a quote
// or a line break.
void WriteField(ByteSink& sink, Encoder& encoder, const std::string& field, const CsvDialect& dialect) {
  const char special[] = {'"', '\r', '\n', dialect.separator, '\t', ';', ','};
  if (field.find_first_of(std::string_view(special, dialect.quoteEverySeparator ? 7 : 4)) != std::string::npos) {
    WriteQuoted(sink, encoder, field);
  } else {
    encoder.Put(sink, field);
  }
}

// Records as the writer reads them, whether a block holds them or a table
// lends its rows without a copy.
class BlockRecords {
 public:
  explicit BlockRecords(const TextBlock& block) : block_(block) {}
  size_t Count() const { return block_.size(); }
  size_t Width(size_t record) const { return block_[record].size(); }
  const std::string& Field(size_t record, size_t field) const { return block_[record][field]; }

 private:
  const TextBlock& block_;
};

class TableRows {
 public:
  explicit TableRows(const DataTable& table) : table_(table) {}
  size_t Count() const { return static_cast<size_t>(table_.RowCount()); }
  size_t Width(size_t) const { return static_cast<size_t>(table_.ColCount()); }
  const std::string& Field(size_t record, size_t field) const {
    return table_.Cell(static_cast<int>(field), static_cast<int>(record));
  }

 private:
  const DataTable& table_;
};

// A number of the table's decimal separator with the file's instead.
std::string WithDecimal(const std::string& text, char from, char to) {
  const size_t at = text.find(from);
  long double value = 0;
  if (from == to || at == std::string::npos || !TryParseNumber(text, from, value)) return text;
  std::string converted = text;
  converted[at] = to;
  return converted;
}

template <typename Records>
void WriteRecords(const Records& records, const CsvDialect& dialect, char decimal, ByteSink& sink,
                  ProgressMeter& meter) {
  const std::string separator(1, dialect.separator);
  Encoder encoder(dialect);
  const size_t count = records.Count();
  // The records a reader would take for titles or notes at the table's
  // edges (nothing after their first field) get a quoted empty second field.
  const auto hasContent = [&records](size_t r) {
    const size_t width = records.Width(r);
    for (size_t i = width == 0 ? 0 : 1; i < width; ++i) {
      if (!records.Field(r, i).empty()) return true;
    }
    return false;
  };
  size_t contentFrom = 0;
  while (contentFrom < count && !hasContent(contentFrom)) ++contentFrom;
  size_t contentTo = count;
  while (contentTo > contentFrom && !hasContent(contentTo - 1)) --contentTo;
  // A first record of numbers only would read as data.
  bool numberTitles = count > 0;
  for (size_t i = 0; numberTitles && i < records.Width(0); ++i) {
    const std::string& field = records.Field(0, i);
    numberTitles = ReadsAsNumberWithEitherSeparator(field) || IsSpreadsheetNumber(field, false);
  }
  encoder.PutMark(sink);
  // The fields' own bytes and a separator each, as the meter was given them.
  std::uint64_t written = 0;
  meter.NextPass();
  for (size_t r = 0; r < count; ++r) {
    const size_t width = records.Width(r);
    if (width == 1 && records.Field(r, 0).empty()) {
      encoder.Put(sink, "\"\"");
    } else {
      const bool edge = r < contentFrom || r >= contentTo;
      for (size_t i = 0; i < width; ++i) {
        written += records.Field(r, i).size() + 1;
        meter.At(written);
        if (i > 0) encoder.Put(sink, separator);
        const std::string& field = records.Field(r, i);
        if ((i == 1 && edge) || (r == 0 && numberTitles)) {
          WriteQuoted(sink, encoder, field);
        } else if (r > 0 && i > 0) {
          WriteField(sink, encoder, WithDecimal(field, decimal, dialect.decimal), dialect);
        } else {
          WriteField(sink, encoder, field, dialect);
        }
      }
    }
    encoder.Put(sink, dialect.LineBreak());
  }
}

}  // namespace

void WriteCsvFile(const TextBlock& records, char decimal, ByteSink& sink) {
  WriteRecords(BlockRecords(records), OwnCsvDialect(decimal), decimal, sink, ProgressMeter::None());
}

void WriteCsvFile(const DataTable& table, char decimal, ByteSink& sink, Progress* progress) {
  WriteCsvFile(table, OwnCsvDialect(decimal), decimal, sink, progress);
}

void WriteCsvFile(const DataTable& table, const CsvDialect& dialect, char decimal, ByteSink& sink,
                  Progress* progress) {
  ProgressMeter meter(progress, progress != nullptr ? TextBytesInShape(table, 1) : 0, 1);
  WriteRecords(TableRows(table), dialect, decimal, sink, meter);
}

std::string CsvFileBytes(const TextBlock& records, char decimal) {
  StringSink sink;
  WriteCsvFile(records, decimal, sink);
  return sink.Take();
}

std::string CsvFileBytes(const DataTable& table, char decimal) {
  StringSink sink;
  WriteCsvFile(table, decimal, sink);
  return sink.Take();
}

}  // namespace vega
