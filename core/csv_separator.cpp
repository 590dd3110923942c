#include "core/csv_separator.h"

#include <algorithm>
#include <map>
#include <string>
#include <utility>

#include "core/csv_scanner.h"
#include "core/foreign_numbers.h"

namespace vega {
namespace {

// The field separators looked for, in the order they are preferred.
constexpr std::string_view kSeparatorCandidates = "\t;,";

// Whether a field reads as a number, plain or as spreadsheets write it,
// with either decimal separator.
bool ReadsAsNumber(std::string_view raw, bool quoted, bool utf8) {
  return ReadsAsNumberWithEitherSeparator(raw) || (!quoted && IsSpreadsheetNumber(raw, utf8));
}

}  // namespace

std::string_view FieldSeparatorOf(const CsvText& text, ProgressMeter& meter) {
  struct Tally {
    size_t records = 0;
    size_t numbers = 0;  // with numbers or nothing after the first field
    size_t clean = 0;    // without a stray quote
  };
  std::string_view best;
  std::pair<size_t, size_t> bestScore;  // numbers, then clean records
  std::string buffer;
  for (size_t i = 0; i < kSeparatorCandidates.size(); ++i) {
    const std::string_view candidate = kSeparatorCandidates.substr(i, 1);
    // Field count -> records with that count, and those of numbers.
    std::map<size_t, Tally> counts;
    CsvScanner scanner(text, candidate);
    bool unclosed = false;
    meter.NextPass();
    while (!scanner.AtEnd() && !unclosed) {
      // A record of one field has no count of 2 or more.
      if (scanner.SkipEmptyRecords(CsvScanner::kEmptyRecordsPerTelling) > 0) {
        meter.At(scanner.Position());
        continue;
      }
      size_t fields = 0;
      bool numbers = true;
      bool clean = true;
      CsvScanner::End end = CsvScanner::End::kField;
      while (end == CsvScanner::End::kField) {
        meter.At(scanner.Position());
        const bool isQuoted = scanner.NextIsQuoted();
        end = scanner.Field();
        // An unclosed quote runs to the end of the file: no number, no clean
        // record.
        if (end == CsvScanner::End::kUnclosedQuote) {
          ++fields;
          unclosed = true;
          numbers = clean = false;
          break;
        }
        std::string_view field;
        if (fields++ > 0 && numbers) {
          numbers = scanner.NumberText(buffer, field) && (field.empty() || ReadsAsNumber(field, isQuoted, text.utf8));
        }
        clean = clean && !scanner.HasStrayQuote();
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
  // numbers whole. Its pass is told whether it is made or not, so that the
  // passes after it keep their places.
  meter.NextPass();
  if (best == ",") {
    size_t wholeNumbers = 0;
    CsvScanner scanner(text, {});
    while (!scanner.AtEnd()) {
      meter.At(scanner.Position());
      if (scanner.SkipEmptyRecords(CsvScanner::kEmptyRecordsPerTelling) > 0) continue;
      const bool isQuoted = scanner.NextIsQuoted();
      if (scanner.Field() == CsvScanner::End::kUnclosedQuote) break;
      std::string_view whole;
      if (scanner.NumberText(buffer, whole) && !whole.empty() && ReadsAsNumber(whole, isQuoted, text.utf8)) {
        ++wholeNumbers;
      }
    }
    if (wholeNumbers > bestScore.first) return {};
  }
  return best;
}

}  // namespace vega
