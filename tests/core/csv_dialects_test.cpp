// Tables as spreadsheets export them, in each of their CSV dialects, with
// titles above and notes below that hold every candidate separator: the
// file with them reads as the same file without them, and that one as the
// table written. VEGA_CSV_DIALECT_CASES sets the number of tables for a
// longer run.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

#include "core/cp1251.h"
#include "core/csv_reader.h"
#include "core/text_block.h"
#include "core/text_encoding.h"
#include "tests/core/table_rows.h"
#include "tests/core/wide_text.h"

namespace vega {
namespace {

// The dialects a spreadsheet writes.
struct SpreadsheetDialect {
  const char* name;
  char separator;
  bool decimalComma;
};

const SpreadsheetDialect kDialects[] = {
    {"semicolon, decimal commas", ';', true},
    {"comma, decimal points", ',', false},
    // The numbers hold the separator: quoted, "1 512,30".
    {"comma, quoted decimal commas", ',', true},
    {"tab, decimal commas", '\t', true},
    {"tab, decimal points", '\t', false},
};

// Titles, sources and notes as statistics offices write them: every
// separator inside, quotes, digits, never a bare number after a separator.
const char* const kLinesOutside[] = {
    "Таблица 1. Основные показатели предприятия, 2012–2023 гг.",
    "Источник: Росстат; расчёты автора",
    "Примечание: данные за 2023 г. предварительные, в ценах 2012 г.",
    "Показатели\tпо годам, млн руб.; оценка",
    "Раздел 2; «Выпуск», тыс. т",
    "Цены указаны в \"текущих\" рублях, без НДС; см. прил. 3",
    "1. Без учёта сезонности; 2. В сопоставимых ценах",
    "Составлено: отдел статистики, 15.01.2024",
};

const char* const kTitles[] = {"Выпуск", "Численность, чел.", "Цена; руб.", "Y", "Индекс \"ИПЦ\"", "Доход\tсемьи",
                               "Прибыль (убыток)", "Объём продаж, тыс. руб."};
const char* const kCorners[] = {"Год", "t", "Период", "", "t/Y", "Годы, t"};
const char* const kMonths[] = {"янв.", "фев.", "март", "апр.", "май", "июнь"};

class Generator {
 public:
  explicit Generator(unsigned seed) : random_(seed) {}

  int Pick(int from, int to) { return std::uniform_int_distribution<int>(from, to)(random_); }
  bool OneIn(int n) { return Pick(1, n) == 1; }
  template <typename T, size_t n>
  const T& Of(const T (&items)[n]) {
    return items[static_cast<size_t>(Pick(0, static_cast<int>(n) - 1))];
  }
  // Counts of every size, the small ones most often.
  int Count(int from, int to) {
    const double x = std::uniform_real_distribution<double>(std::log(from), std::log(to + 1))(random_);
    return std::min(to, static_cast<int>(std::exp(x)));
  }

  std::string Digits(int count, bool leadingZeroAllowed) {
    std::string digits;
    for (int i = 0; i < count; ++i) digits += static_cast<char>('0' + Pick(i == 0 && !leadingZeroAllowed ? 1 : 0, 9));
    return digits;
  }

  // A number as the dialect writes it, and its plain text with `decimal`.
  std::pair<std::string, std::string> Number(const SpreadsheetDialect& dialect, char decimal, bool& fraction) {
    const std::string sign = OneIn(5) ? "-" : "";
    const int magnitude = Pick(-4, 9);
    std::string whole = magnitude < 0 ? "0" : Digits(magnitude + 1, false);
    std::string part = magnitude < 0 ? std::string(static_cast<size_t>(-magnitude - 1), '0') + Digits(Pick(1, 3), true)
                                     : OneIn(4) ? "" : Digits(Pick(1, 3), true);
    fraction = fraction || !part.empty();
    const std::string own(1, dialect.decimalComma ? ',' : '.');
    std::string exponent;
    if (OneIn(30)) exponent = "E+" + std::to_string(Pick(16, 40));
    std::string written = whole;
    // A decimal-comma spreadsheet shows its digit groups, in the fixed
    // notation.
    if (dialect.decimalComma && exponent.empty() && whole.size() > 3 && OneIn(2)) {
      const std::string group = OneIn(2) ? " " : "\u00A0";
      written.clear();
      for (size_t i = 0; i < whole.size(); ++i) {
        if (i > 0 && (whole.size() - i) % 3 == 0) written += group;
        written += whole[i];
      }
    }
    const auto text = [&](const std::string& digits, const std::string& point) {
      return sign + digits + (part.empty() ? "" : point + part) + exponent;
    };
    return {text(written, own), text(whole, std::string(1, decimal))};
  }

  std::mt19937 random_;
};

// A field as a spreadsheet writes it: quoted when it holds the separator, a
// quote or a line break.
std::string Field(const std::string& text, char separator) {
  if (text.find_first_of(std::string(1, separator) + "\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

struct Written {
  std::string withoutLines;  // UTF-8
  std::string withLines;
  TextBlock table;  // Windows-1251, as the reader should make it
  bool fraction = false;
};

Written WriteTable(Generator& g, const SpreadsheetDialect& dialect, char decimal, const std::string& lineEnd) {
  Written w;
  const int series = g.Count(1, 50);
  const int rows = g.Count(2, 600);
  const int width = series + 1;
  const std::string separator(1, dialect.separator);
  const auto record = [&](const std::vector<std::string>& fields) {
    std::string line;
    for (size_t i = 0; i < fields.size(); ++i) line += (i > 0 ? separator : "") + Field(fields[i], dialect.separator);
    return line + lineEnd;
  };
  std::string table;
  std::vector<std::string> header = {g.Of(kCorners)};
  for (int s = 0; s < series; ++s) header.push_back(g.Of(kTitles) + (g.OneIn(2) ? " " + std::to_string(s + 1) : ""));
  table += record(header);
  auto& titles = w.table.emplace_back();
  for (const std::string& title : header) titles.push_back(Utf8ToCp1251(title));
  const int labels = g.Pick(0, 3);
  const int year = g.Pick(1900, 2000);
  for (int r = 0; r < rows; ++r) {
    std::string label;
    switch (labels) {
      case 0: label = std::to_string(year + r); break;
      case 1: label = std::to_string(year + r / 4) + " Q" + std::to_string(r % 4 + 1); break;
      case 2: label = std::string(kMonths[r % 6]) + " " + std::to_string(year + r / 6); break;
      default: label = std::to_string(r + 1); break;
    }
    std::vector<std::string> fields = {label};
    auto& cells = w.table.emplace_back();
    cells.push_back(Utf8ToCp1251(label));
    for (int s = 0; s < series; ++s) {
      // Now and then a cell left empty; never a whole row, which at the
      // table's edge would be a line outside it.
      if (s > 0 && g.OneIn(40)) {
        fields.emplace_back();
        cells.emplace_back();
        continue;
      }
      auto [written, plain] = g.Number(dialect, decimal, w.fraction);
      fields.push_back(written);
      cells.push_back(plain);
    }
    table += record(fields);
  }
  // Lines outside the table fill the sheet's width with empty fields, as a
  // spreadsheet exports its used range, and blank lines of separators.
  const auto outside = [&](int count) {
    std::string lines;
    for (int i = 0; i < count; ++i) {
      std::vector<std::string> fields(static_cast<size_t>(width));
      if (!g.OneIn(4)) fields[0] = g.Of(kLinesOutside);
      lines += record(fields);
    }
    return lines;
  };
  w.withoutLines = table;
  w.withLines = outside(g.Pick(0, 3)) + table + outside(g.Pick(0, 3));
  return w;
}

// The bytes of UTF-8 text in one of the encodings a spreadsheet writes.
std::string Encoded(const std::string& utf8, int encoding) {
  switch (encoding) {
    case 0: return "\xEF\xBB\xBF" + utf8;
    case 1: return utf8;
    case 2: return Utf8ToCp1251(utf8);
    default: return InWideForm(utf8, WideForm{2, false});  // "Unicode text"
  }
}

// The first cell where two tables differ, for a failure's message: the
// tables are large.
std::string FirstDifference(const TextBlock& got, const TextBlock& wanted) {
  if (got.size() != wanted.size()) return "rows " + std::to_string(got.size()) + " for " + std::to_string(wanted.size());
  for (size_t r = 0; r < got.size(); ++r) {
    if (got[r].size() != wanted[r].size()) {
      return "row " + std::to_string(r) + ": " + std::to_string(got[r].size()) + " cells for " +
             std::to_string(wanted[r].size());
    }
    for (size_t c = 0; c < got[r].size(); ++c) {
      if (got[r][c] != wanted[r][c]) {
        return "cell (" + std::to_string(c) + ", " + std::to_string(r) + "): '" + Cp1251ToUtf8(got[r][c]) + "' for '" +
               Cp1251ToUtf8(wanted[r][c]) + "'";
      }
    }
  }
  return {};
}

TEST(CsvDialects, TitlesAndNotesNeverDecide) {
  const char* const given = std::getenv("VEGA_CSV_DIALECT_CASES");
  const int cases = given != nullptr ? std::atoi(given) : 300;
  Generator g(20270103);
  for (int n = 0; n < cases; ++n) {
    const SpreadsheetDialect& dialect = g.Of(kDialects);
    const char decimal = g.OneIn(2) ? ',' : '.';
    const std::string lineEnd = g.OneIn(2) ? "\r\n" : "\n";
    const int encoding = g.Pick(0, 3);
    const Written w = WriteTable(g, dialect, decimal, lineEnd);
    SCOPED_TRACE(testing::Message() << "case " << n << ", " << dialect.name << ", encoding " << encoding
                                    << ", decimal " << decimal << ":\n"
                                    << w.withLines.substr(0, 2000));
    const std::string bytes = Encoded(w.withoutLines, encoding);
    DataTable without;
    CsvFileRead read;
    ASSERT_FALSE(ReadCsvBytes(without, bytes, decimal, &read));
    ASSERT_EQ(FirstDifference(Rows(without), w.table), "");
    EXPECT_EQ(read.dialect.separator, dialect.separator);
    if (w.fraction) {
      EXPECT_EQ(read.dialect.decimal, dialect.decimalComma ? ',' : '.');
    }
    EXPECT_EQ(read.dialect.lineEnd, lineEnd == "\n" ? LineEnd::kLf : LineEnd::kCrLf);
    // Windows-1251 of ASCII alone is UTF-8 as well.
    EXPECT_EQ(read.dialect.utf8, encoding != 2 || IsValidUtf8(bytes));
    EXPECT_EQ(read.dialect.byteOrderMark, encoding == 0 || encoding == 3);
    EXPECT_FALSE(read.taken.linesOutside);
    DataTable with;
    CsvFileRead readWith;
    ASSERT_FALSE(ReadCsvBytes(with, Encoded(w.withLines, encoding), decimal, &readWith));
    ASSERT_EQ(FirstDifference(Rows(with), w.table), "");
    EXPECT_EQ(readWith.dialect.separator, read.dialect.separator);
    EXPECT_EQ(readWith.dialect.decimal, read.dialect.decimal);
    EXPECT_EQ(readWith.dialect.lineEnd, read.dialect.lineEnd);
  }
}

}  // namespace
}  // namespace vega
