#include "core/csv_file.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <utility>

#include "core/cp1251.h"
#include "core/read_errors.h"
#include "core/foreign_numbers.h"
#include "core/limits.h"
#include "core/number_text.h"
#include "core/table_file.h"
#include "core/text_encoding.h"

namespace vega {
namespace {

// The field separators a reader looks for, in the order it prefers them.
constexpr std::string_view kSeparatorCandidates = "\t;,";

void AppendQuoted(std::string& out, const std::string& field) {
  out += '"';
  for (const char c : Cp1251ToUtf8(field)) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

// A field is quoted when it holds any of the field separators a reader may
// split at (so "97,56" stays one number in an import that splits at all
// three), a quote or a line break, and when it is a number as spreadsheets
// write it, which the reader would make plain.
void AppendField(std::string& out, const std::string& field) {
  if (field.find_first_of("\t;,\"\r\n") != std::string::npos || IsSpreadsheetNumber(field, false)) {
    AppendQuoted(out, field);
  } else {
    out += Cp1251ToUtf8(field);
  }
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
  // The line (from 1) the scan stands on, or where the unclosed quote opened.
  int Line() const { return line_; }
  // Whether the next field starts with a quote.
  bool NextIsQuoted() const { return pos_ < bytes_.size() && bytes_[pos_] == '"'; }
  // The text of the last field read, when it was not quoted.
  std::string_view UnquotedText() const { return bytes_.substr(unquotedStart_, unquotedEnd_ - unquotedStart_); }

  // Reads one field, adding its text to `text` when one is given.
  End Field(std::string* text) {
    const size_t n = bytes_.size();
    if (NextIsQuoted()) {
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
    unquotedStart_ = start;
    unquotedEnd_ = pos_;
    if (text != nullptr) text->append(bytes_.substr(start, pos_ - start));
    if (pos_ == n) return End::kRecord;
    const char c = bytes_[pos_++];
    if (c == '\r' || c == '\n') {
      if (c == '\r' && pos_ < n && bytes_[pos_] == '\n') ++pos_;
      ++line_;
      return End::kRecord;
    }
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
  size_t unquotedStart_ = 0;
  size_t unquotedEnd_ = 0;
  int line_ = 1;
  std::array<bool, 256> ends_{};
};

// The cell limit on a shape about to be taken. The counts are those of
// records in memory, far below 2^32, so the product cannot overflow.
void RequireCellLimit(size_t cols, size_t rows) {
  if (static_cast<std::uint64_t>(cols) * rows > static_cast<std::uint64_t>(kMaxTableCells)) {
    throw TableTooLarge(static_cast<std::int64_t>(cols), static_cast<std::int64_t>(rows));
  }
}

// How a file's bytes are read: as UTF-8 (converted to Windows-1251) or as
// Windows-1251 already.
struct Encoding {
  bool utf8 = true;

  // A field's text as it goes into the table: numbers as spreadsheets write
  // them made plain (not in a quoted field, which the writer quotes to keep
  // such a text as it is), converted in its own memory.
  ForeignNumber Decode(std::string& text, bool quoted) const {
    ForeignNumber kind = ForeignNumber::kAsItStands;
    if (utf8) {
      if (!quoted) kind = PlainSpreadsheetNumber(text);
      Utf8ToCp1251InPlace(text);
    } else if (!quoted) {
      kind = PlainSpreadsheetNumberCp1251(text);
    }
    return kind;
  }

  // Whether a field reads as a number, plain or as spreadsheets write it,
  // with either decimal separator.
  bool ReadsAsNumber(std::string_view raw, bool quoted) const {
    return ReadsAsNumberWithEitherSeparator(raw) || (!quoted && IsSpreadsheetNumber(raw, utf8));
  }
};

// The records' field separator: for each candidate, the commonest field
// count of 2 or more, and the records of that count whose fields after the
// first are numbers or empty; the most such records win, ties going to the
// candidate preferred. Empty when no candidate ever splits a record: every
// record is then one field.
//
// Before the preference, a tie goes to the candidate with more records of
// its count free of stray quotes (a quote inside an unquoted field): a
// candidate that occurs only inside quoted fields splits them there and
// leaves a quote inside, so a file of texts alone, whose every score is 0,
// still splits at the separator it was written with.
std::string_view FieldSeparatorOf(std::string_view bytes, const Encoding& encoding) {
  struct Tally {
    size_t records = 0;
    size_t numbers = 0;  // with numbers or nothing after the first field
    size_t clean = 0;    // without a stray quote
  };
  std::string_view best;
  std::pair<size_t, size_t> bestScore;  // numbers, then clean records
  std::string quoted;
  for (size_t i = 0; i < kSeparatorCandidates.size(); ++i) {
    const std::string_view candidate = kSeparatorCandidates.substr(i, 1);
    // Field count -> records with that count, and those of numbers.
    std::map<size_t, Tally> counts;
    Scanner scanner(bytes, candidate);
    bool unclosed = false;
    while (!scanner.AtEnd() && !unclosed) {
      size_t fields = 0;
      bool numbers = true;
      bool clean = true;
      Scanner::End end = Scanner::End::kField;
      while (end == Scanner::End::kField) {
        const bool isQuoted = scanner.NextIsQuoted();
        quoted.clear();
        end = scanner.Field(isQuoted ? &quoted : nullptr);
        const std::string_view text = isQuoted ? std::string_view(quoted) : scanner.UnquotedText();
        if (fields++ > 0 && numbers) numbers = text.empty() || encoding.ReadsAsNumber(text, isQuoted);
        clean = clean && (isQuoted || text.find('"') == std::string_view::npos);
        // An unclosed quote runs to the end of the file: no number, no clean
        // record.
        if (end == Scanner::End::kUnclosedQuote) unclosed = true, numbers = clean = false;
      }
      if (fields < 2) continue;
      Tally& tally = counts[fields];
      ++tally.records;
      if (numbers) ++tally.numbers;
      if (clean) ++tally.clean;
    }
    const auto commonest = std::max_element(
        counts.begin(), counts.end(), [](const auto& a, const auto& b) { return a.second.records < b.second.records; });
    if (commonest == counts.end()) continue;
    const std::pair<size_t, size_t> score(commonest->second.numbers, commonest->second.clean);
    if (best.empty() || score > bestScore) {
      best = candidate;
      bestScore = score;
    }
  }
  // A column of numbers with decimal commas splits at its commas into two
  // fields of numbers: it stays one column when more of its records are
  // numbers whole.
  if (best == ",") {
    size_t wholeNumbers = 0;
    Scanner scanner(bytes, {});
    while (!scanner.AtEnd()) {
      const bool isQuoted = scanner.NextIsQuoted();
      quoted.clear();
      if (scanner.Field(isQuoted ? &quoted : nullptr) == Scanner::End::kUnclosedQuote) break;
      const std::string_view text = isQuoted ? std::string_view(quoted) : scanner.UnquotedText();
      if (!text.empty() && encoding.ReadsAsNumber(text, isQuoted)) ++wholeNumbers;
    }
    if (wholeNumbers > bestScore.first) return {};
  }
  return best;
}

// Whether any field after the first holds something: a record that does not
// is a title, a note or a source line when it stands before or after the
// table. A quoted empty field counts, so that the writer can keep a row of
// empty cells at the table's edge.
class RecordContent {
 public:
  void Field(std::string_view text, bool quoted) {
    if (fields_++ > 0 && (quoted || !text.empty())) content_ = true;
  }
  bool HasContent() const { return content_; }
  size_t Fields() const { return fields_; }

 private:
  size_t fields_ = 0;
  bool content_ = false;
};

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

std::string CsvFileBytes(const TextBlock& records, char decimal) {
  const char separator = CsvFieldSeparator(decimal);
  // The records a reader would take for titles or notes at the table's
  // edges (nothing after their first field) get a quoted empty second field.
  const auto hasContent = [](const std::vector<std::string>& record) {
    return std::any_of(record.begin() + (record.empty() ? 0 : 1), record.end(),
                       [](const std::string& field) { return !field.empty(); });
  };
  const auto firstContent = std::find_if(records.begin(), records.end(), hasContent);
  const auto lastContent = std::find_if(records.rbegin(), records.rend(), hasContent);
  const size_t contentFrom = static_cast<size_t>(firstContent - records.begin());
  const size_t contentTo = records.size() - static_cast<size_t>(lastContent - records.rbegin());
  // A first record of numbers only would read as data.
  const bool numberTitles =
      !records.empty() && std::all_of(records[0].begin(), records[0].end(), [](const std::string& field) {
        return ReadsAsNumberWithEitherSeparator(field) || IsSpreadsheetNumber(field, false);
      });
  std::string out(kUtf8ByteOrderMark);
  for (size_t r = 0; r < records.size(); ++r) {
    const auto& record = records[r];
    if (record.size() == 1 && record[0].empty()) {
      out += "\"\"";
    } else {
      const bool edge = r < contentFrom || r >= contentTo;
      for (size_t i = 0; i < record.size(); ++i) {
        if (i > 0) out += separator;
        if ((i == 1 && edge) || (r == 0 && numberTitles)) {
          AppendQuoted(out, record[i]);
        } else {
          AppendField(out, record[i]);
        }
      }
    }
    out += "\r\n";
  }
  return out;
}

TextBlock TableRecords(const DataTable& table) {
  TextBlock records(static_cast<size_t>(table.RowCount()));
  for (int r = 0; r < table.RowCount(); ++r) {
    auto& record = records[static_cast<size_t>(r)];
    record.reserve(static_cast<size_t>(table.ColCount()));
    for (int c = 0; c < table.ColCount(); ++c) record.push_back(table.Cell(c, r));
  }
  return records;
}

int ReadCsvBytes(DataTable& table, std::string_view bytes, char decimal) {
  std::string decoded;  // the text of a UTF-16 or UTF-32 file
  Encoding encoding;
  if (const WideForm form = WideFormOf(bytes); form.width != 0) {
    decoded = WideToUtf8(bytes, form);
    bytes = decoded;
  } else {
    if (bytes.substr(0, kUtf8ByteOrderMark.size()) == kUtf8ByteOrderMark) bytes.remove_prefix(kUtf8ByteOrderMark.size());
    encoding.utf8 = IsValidUtf8(bytes);
  }
  const std::string_view separator = FieldSeparatorOf(bytes, encoding);
  // A file of one field per record is one series.
  const bool oneField = separator.empty();

  // First the table's records, its shape, the header, the quotes and the
  // decimal separators, with nothing stored, so that a file refused costs no
  // memory beyond its bytes; then the fields go straight into the table, so
  // that no cell is ever held twice. The table runs from the first record
  // with content after its first field to the last one; a file of one field
  // per record from its first non-empty line to its last.
  constexpr size_t kNone = static_cast<size_t>(-1);
  size_t first = kNone;
  size_t end = 0;  // after the table's last record
  size_t cols = 0;
  bool firstIsData = true;
  DecimalSeparatorRule rule(decimal);
  {
    DecimalSeparatorRule pending(decimal);  // records after the last one kept so far
    size_t pendingCols = 0;
    Scanner scanner(bytes, separator);
    std::string text;
    for (size_t record = 0; !scanner.AtEnd(); ++record) {
      const bool emptyLine = scanner.AtEmptyRecord();
      RecordContent content;
      DecimalSeparatorRule here(decimal);
      bool numbers = true;
      Scanner::End fieldEnd = Scanner::End::kField;
      while (fieldEnd == Scanner::End::kField) {
        const bool quoted = scanner.NextIsQuoted();
        text.clear();
        const int line = scanner.Line();
        fieldEnd = scanner.Field(&text);
        if (fieldEnd == Scanner::End::kUnclosedQuote) return scanner.Line();
        content.Field(text, quoted);
        encoding.Decode(text, quoted);
        RequireCellLength(text.size(), line);
        // The header rule, for the table's first record only; a quoted field
        // counts as text.
        numbers = numbers && first == kNone && !quoted && ReadsAsNumberWithEitherSeparator(text);
        here.Observe(text);
      }
      if (!(oneField ? !emptyLine : content.HasContent())) {
        if (first != kNone) {
          pending.Merge(here);
          pendingCols = std::max(pendingCols, content.Fields());
        }
        continue;
      }
      if (first == kNone) {
        first = record;
        firstIsData = numbers;
        pending = DecimalSeparatorRule(decimal);
        // Titles are no numbers: the header stays out of the decimal rule.
        if (!firstIsData) here = DecimalSeparatorRule(decimal);
      }
      rule.Merge(pending);
      rule.Merge(here);
      pending = DecimalSeparatorRule(decimal);
      cols = std::max({cols, pendingCols, content.Fields()});
      pendingCols = 0;
      end = record + 1;
    }
  }
  if (first == kNone) first = end = cols = 0;
  if (oneField && end > first) cols = 2;
  const bool header = end > first && firstIsData;
  const size_t rows = end - first + (header ? 1 : 0);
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
  for (size_t record = 0; record < end; ++record) {
    const bool kept = record >= first;
    const bool titles = kept && row == 0;
    if (oneField && kept) {
      table.SetCell(0, static_cast<int>(row), titles ? DefaultTitle(0) : FormatInteger(static_cast<std::int64_t>(row)));
    }
    size_t c = oneField ? 1 : 0;
    Scanner::End fieldEnd = Scanner::End::kField;
    while (fieldEnd == Scanner::End::kField) {
      const bool quoted = scanner.NextIsQuoted();
      std::string text;
      fieldEnd = scanner.Field(kept ? &text : nullptr);
      if (!kept) continue;
      const ForeignNumber kind = encoding.Decode(text, quoted);
      if (!titles) rule.Adopt(text, kind);
      table.SetCell(static_cast<int>(c++), static_cast<int>(row), std::move(text));
    }
    if (!kept) continue;
    // A short record leaves empty cells.
    for (; c < cols; ++c) table.SetCell(static_cast<int>(c), static_cast<int>(row), std::string());
    ++row;
  }
  return 0;
}

void ReadCsvFileBytes(DataTable& table, std::string_view bytes, const std::string& path, char decimal) {
  const int line = ReadCsvBytes(table, bytes, decimal);
  if (line != 0) throw InFile(path, UnclosedQuote(line));
}

}  // namespace vega
