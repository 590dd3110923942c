#include "core/report_tables.h"

#include "core/cp1251.h"
#include "core/number_text.h"
#include "core/position_labels.h"
#include "core/report.h"

namespace vega::report {
namespace {

// The entry's line that is not empty: the headers stand between line breaks.
std::string HeaderLine(const std::string& entry) {
  const size_t start = entry.find_first_not_of('\n');
  return entry.substr(start, entry.find('\n', start) - start);
}

// The words of a line, between blanks and tabs; a table's numbers hold none.
std::vector<std::string> Words(std::string_view line, bool tabsOnly) {
  std::vector<std::string> words;
  size_t start = 0;
  while (start < line.size()) {
    const size_t end = line.find_first_of(tabsOnly ? "\t" : " \t", start);
    const std::string_view word = line.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    const size_t first = word.find_first_not_of(' ');
    if (first != std::string_view::npos) words.emplace_back(word.substr(first, word.find_last_not_of(' ') - first + 1));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return words;
}

// The column titles of a header line, "Метка" after t.
std::vector<std::string> Titles(const std::string& header) {
  std::vector<std::string> titles = Words(header, true);
  titles.insert(titles.begin() + 1, Utf8ToCp1251("Метка"));
  return titles;
}

// The label of a row by the position the report printed for it.
const std::string& LabelOfPrinted(const std::vector<std::string>& labels, const std::string& position) {
  std::int32_t value = 0;
  return LabelOf(labels, TryParseInteger(position, value) ? value : 0);
}

// The rows after `header` in `lines`, up to the empty line that ends them.
void AppendTable(const std::vector<std::string>& lines, const std::string& header,
                 const std::vector<std::string>& labels, TextBlock& block) {
  size_t line = 0;
  while (line < lines.size() && lines[line] != header) ++line;
  if (line == lines.size()) return;
  if (!block.empty()) block.emplace_back();
  block.push_back(Titles(header));
  // An empty line follows the header.
  for (line += 2; line < lines.size() && !lines[line].empty(); ++line) {
    std::vector<std::string> row = Words(lines[line], false);
    if (row.empty()) break;
    row.insert(row.begin() + 1, LabelOfPrinted(labels, row.front()));
    block.push_back(std::move(row));
  }
}

}  // namespace

bool IsHeadingLine(std::string_view line) {
  static const std::string prefix = [] {
    std::string entry;
    AppendHeadingEntry(entry, "");
    return HeaderLine(entry + "\n");
  }();
  return line.substr(0, prefix.size()) == prefix;
}

TextBlock SeriesTables(const std::vector<std::string>& lines, const std::vector<std::string>& labels) {
  static const std::string residualHeader = HeaderLine(ResidualHeaderEntry());
  static const std::string forecastHeader = HeaderLine(ForecastHeaderEntry());
  TextBlock block;
  AppendTable(lines, residualHeader, labels, block);
  AppendTable(lines, forecastHeader, labels, block);
  return block;
}

}  // namespace vega::report
