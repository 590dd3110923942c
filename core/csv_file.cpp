#include "core/csv_file.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

#include "core/cp1251.h"
#include "core/errors.h"
#include "core/foreign_numbers.h"
#include "core/limits.h"
#include "core/number_text.h"
#include "core/table_file.h"

namespace vega {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// The field separators a reader looks for, in the order it prefers them.
constexpr std::string_view kSeparatorCandidates = "\t;,";

void AppendField(std::string& out, const std::string& field, std::string_view quoted) {
  const std::string utf8 = Cp1251ToUtf8(field);
  if (utf8.find_first_of(quoted) == std::string::npos) {
    out += utf8;
    return;
  }
  out += '"';
  for (const char c : utf8) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

bool IsValidUtf8(std::string_view bytes) {
  while (!bytes.empty()) {
    if (static_cast<unsigned char>(bytes.front()) < 0x80) {
      bytes.remove_prefix(1);
      continue;
    }
    const size_t before = bytes.size();
    // A malformed sequence also gives U+FFFD, but consumes one byte only.
    if (NextUtf8(bytes) == 0xFFFD && before - bytes.size() != 3) return false;
  }
  return true;
}

bool ReadsAsNumber(std::string_view text) {
  long double value = 0;
  return TryParseNumber(text, '.', value) || TryParseNumber(text, ',', value);
}

// Walks CSV bytes field by field, counting lines as a text editor shows them.
class Scanner {
 public:
  enum class End { kField, kRecord, kUnclosedQuote };

  Scanner(std::string_view bytes, std::string_view separators) : bytes_(bytes) {
    for (const char c : separators) ends_[static_cast<unsigned char>(c)] = true;
    ends_['\r'] = ends_['\n'] = true;
  }

  bool AtEnd() const { return pos_ == bytes_.size(); }
  // An empty record is a line with nothing on it; "" is a record of one field.
  bool AtEmptyRecord() const { return !AtEnd() && (bytes_[pos_] == '\r' || bytes_[pos_] == '\n'); }
  // The separator that ended the last field read.
  char Separator() const { return separator_; }
  // The line (from 1) the scan stands on, or where the unclosed quote opened.
  int Line() const { return line_; }

  // Reads one field, adding its text to `text` when one is given.
  End Field(std::string* text) {
    const size_t n = bytes_.size();
    if (pos_ < n && bytes_[pos_] == '"') {
      const int openLine = line_;
      ++pos_;
      for (;;) {
        const size_t quote = bytes_.find('"', pos_);
        if (quote == std::string_view::npos) {
          line_ = openLine;
          pos_ = n;
          return End::kUnclosedQuote;
        }
        CountBreaks(pos_, quote);
        if (text != nullptr) text->append(bytes_.substr(pos_, quote - pos_));
        pos_ = quote + 1;
        if (pos_ == n || bytes_[pos_] != '"') break;
        if (text != nullptr) *text += '"';  // a doubled quote stands for one
        ++pos_;
      }
    }
    // Whatever follows a closing quote up to the separator is taken as it
    // stands, as spreadsheets do; so is a quote inside an unquoted field.
    const size_t start = pos_;
    while (pos_ < n && !ends_[static_cast<unsigned char>(bytes_[pos_])]) ++pos_;
    if (text != nullptr) text->append(bytes_.substr(start, pos_ - start));
    if (pos_ == n) return End::kRecord;
    const char c = bytes_[pos_++];
    if (c == '\r' || c == '\n') {
      if (c == '\r' && pos_ < n && bytes_[pos_] == '\n') ++pos_;
      ++line_;
      return End::kRecord;
    }
    separator_ = c;
    return End::kField;
  }

 private:
  // CR LF, a lone CR and a lone LF each end a line.
  void CountBreaks(size_t from, size_t to) {
    for (size_t i = from; i < to; ++i) {
      const char c = bytes_[i];
      if (c == '\n' || (c == '\r' && (i + 1 == bytes_.size() || bytes_[i + 1] != '\n'))) ++line_;
    }
  }

  std::string_view bytes_;
  size_t pos_ = 0;
  int line_ = 1;
  char separator_ = 0;
  std::array<bool, 256> ends_{};
};

// The cell limit on a shape about to be taken. The counts are those of
// records in memory, far below 2^32, so the product cannot overflow.
void RequireCellLimit(size_t cols, size_t rows) {
  if (static_cast<std::uint64_t>(cols) * rows > static_cast<std::uint64_t>(kMaxTableCells)) {
    throw TableTooLarge(static_cast<std::int64_t>(cols), static_cast<std::int64_t>(rows));
  }
}

// The first candidate that ends a field of the first record; empty when none
// does, and every record is then one field.
std::string_view FieldSeparatorOf(std::string_view bytes) {
  Scanner scanner(bytes, kSeparatorCandidates);
  std::array<bool, 256> seen{};
  while (scanner.Field(nullptr) == Scanner::End::kField) seen[static_cast<unsigned char>(scanner.Separator())] = true;
  for (size_t i = 0; i < kSeparatorCandidates.size(); ++i) {
    if (seen[static_cast<unsigned char>(kSeparatorCandidates[i])]) return kSeparatorCandidates.substr(i, 1);
  }
  return {};
}

}  // namespace

bool IsCsvFileName(std::string_view path) {
  constexpr std::string_view kExtension = ".csv";
  if (path.size() < kExtension.size()) return false;
  const std::string_view tail = path.substr(path.size() - kExtension.size());
  return std::equal(tail.begin(), tail.end(), kExtension.begin(), [](char a, char b) {
    return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
  });
}

char CsvFieldSeparator(char decimal) { return decimal == ',' ? ';' : ','; }

std::string CsvFileBytes(const CsvRecords& records, char decimal) {
  const char separator = CsvFieldSeparator(decimal);
  const std::string quoted = {separator, '"', '\r', '\n'};
  const std::string quotedFirst = std::string(kSeparatorCandidates) + "\"\r\n";
  std::string out(kByteOrderMark);
  for (size_t r = 0; r < records.size(); ++r) {
    const auto& record = records[r];
    if (record.size() == 1 && record[0].empty()) {
      out += "\"\"";
    } else {
      for (size_t i = 0; i < record.size(); ++i) {
        if (i > 0) out += separator;
        AppendField(out, record[i], r == 0 ? quotedFirst : quoted);
      }
    }
    out += "\r\n";
  }
  return out;
}

CsvRecords TableRecords(const DataTable& table) {
  CsvRecords records(static_cast<size_t>(table.RowCount()));
  for (int r = 0; r < table.RowCount(); ++r) {
    auto& record = records[static_cast<size_t>(r)];
    record.reserve(static_cast<size_t>(table.ColCount()));
    for (int c = 0; c < table.ColCount(); ++c) record.push_back(table.Cell(c, r));
  }
  return records;
}

int ReadCsvBytes(DataTable& table, std::string_view bytes, char decimal) {
  if (bytes.substr(0, kByteOrderMark.size()) == kByteOrderMark) bytes.remove_prefix(kByteOrderMark.size());
  const bool utf8 = IsValidUtf8(bytes);
  // A field's text as a cell keeps it, converted in its own memory.
  const auto decode = [utf8](std::string& text) {
    if (utf8) Utf8ToCp1251InPlace(text);
  };
  const std::string_view separator = FieldSeparatorOf(bytes);

  // First the shape, the header, the quotes and the decimal separators, with
  // nothing stored, so that a file refused costs no memory beyond its bytes;
  // then the fields go straight into the table, so that no cell is ever held
  // twice.
  size_t records = 0;
  size_t keptRecords = 0;  // up to the last record that is not empty
  size_t cols = 0;
  bool firstIsData = true;
  DecimalSeparatorRule rule(decimal);
  {
    Scanner scanner(bytes, separator);
    std::string text;
    while (!scanner.AtEnd()) {
      const bool empty = scanner.AtEmptyRecord();
      size_t fields = 0;
      Scanner::End end = Scanner::End::kField;
      while (end == Scanner::End::kField) {
        text.clear();
        const int line = scanner.Line();
        end = scanner.Field(&text);
        if (end == Scanner::End::kUnclosedQuote) return scanner.Line();
        ++fields;
        decode(text);
        RequireCellLength(text.size(), line);
        rule.Observe(text);
        if (records == 0) firstIsData = firstIsData && ReadsAsNumber(text);
      }
      ++records;
      cols = std::max(cols, fields);
      if (!empty) keptRecords = records;
    }
  }
  // The records dropped at the end have one field, no more than any other.
  if (keptRecords == 0) cols = 0;
  const bool header = keptRecords > 0 && firstIsData;
  const size_t rows = keptRecords + (header ? 1 : 0);
  RequireCellLimit(cols, rows);  // then both counts fit an int

  DataTable::Batch batch(table);
  table.SetColCount(static_cast<int>(cols));
  table.SetRowCount(static_cast<int>(rows));
  size_t row = 0;
  if (header) {
    for (size_t c = 0; c < cols; ++c) table.SetCell(static_cast<int>(c), 0, DefaultTitle(static_cast<int>(c)));
    row = 1;
  }
  Scanner scanner(bytes, separator);
  for (; row < rows; ++row) {
    size_t c = 0;
    Scanner::End end = Scanner::End::kField;
    while (end == Scanner::End::kField) {
      std::string text;
      end = scanner.Field(&text);
      decode(text);
      rule.Adopt(text);
      table.SetCell(static_cast<int>(c++), static_cast<int>(row), std::move(text));
    }
    // A short record leaves empty cells.
    for (; c < cols; ++c) table.SetCell(static_cast<int>(c), static_cast<int>(row), std::string());
  }
  return 0;
}

void ReadCsvFile(DataTable& table, const std::string& path, char decimal) {
  const int line = ReadCsvBytes(table, ReadFileBytes(path), decimal);
  if (line != 0) {
    throw Error("Ошибка в файле " + path + ": незакрытая кавычка в строке " + FormatInteger(line) + ".");
  }
}

}  // namespace vega
