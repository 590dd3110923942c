#include "core/csv_writer.h"

#include <algorithm>

#include "core/cp1251.h"
#include "core/foreign_numbers.h"
#include "core/text_encoding.h"

namespace vega {
namespace {

void WriteQuoted(ByteSink& sink, const std::string& field) {
  std::string quoted = "\"";
  for (const char c : Cp1251ToUtf8(field)) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  quoted += '"';
  sink.Write(quoted);
}

// A field is quoted when it holds any of the field separators a reader may
// split at (so "97,56" stays one number in an import that splits at all
// three), a quote or a line break, and when it is a number as spreadsheets
// write it, which the reader would make plain.
void WriteField(ByteSink& sink, const std::string& field) {
  if (field.find_first_of("\t;,\"\r\n") != std::string::npos || IsSpreadsheetNumber(field, false)) {
    WriteQuoted(sink, field);
  } else {
    sink.Write(Cp1251ToUtf8(field));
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

template <typename Records>
void WriteRecords(const Records& records, char decimal, ByteSink& sink, ProgressMeter& meter) {
  const char separator = CsvFieldSeparator(decimal);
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
  sink.Write(kUtf8ByteOrderMark);
  // The fields' own bytes and a separator each, as the meter was given them.
  std::uint64_t written = 0;
  meter.NextPass();
  for (size_t r = 0; r < count; ++r) {
    const size_t width = records.Width(r);
    if (width == 1 && records.Field(r, 0).empty()) {
      sink.Write("\"\"");
    } else {
      const bool edge = r < contentFrom || r >= contentTo;
      for (size_t i = 0; i < width; ++i) {
        written += records.Field(r, i).size() + 1;
        meter.At(written);
        if (i > 0) sink.Write(std::string_view(&separator, 1));
        if ((i == 1 && edge) || (r == 0 && numberTitles)) {
          WriteQuoted(sink, records.Field(r, i));
        } else {
          WriteField(sink, records.Field(r, i));
        }
      }
    }
    sink.Write("\r\n");
  }
}

}  // namespace

char CsvFieldSeparator(char decimal) { return decimal == ',' ? ';' : ','; }

void WriteCsvFile(const TextBlock& records, char decimal, ByteSink& sink) {
  WriteRecords(BlockRecords(records), decimal, sink, ProgressMeter::None());
}

void WriteCsvFile(const DataTable& table, char decimal, ByteSink& sink, Progress* progress) {
  ProgressMeter meter(progress, progress != nullptr ? TextBytesInShape(table, 1) : 0, 1);
  WriteRecords(TableRows(table), decimal, sink, meter);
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
