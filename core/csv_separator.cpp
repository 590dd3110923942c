#include "core/csv_separator.h"

#include <algorithm>
#include <map>
#include <string>
#include <utility>

#include "core/csv_scanner.h"
#include "core/foreign_numbers.h"
#include "core/number_text.h"

namespace vega {
namespace {

// The field separators looked for, in the order they are preferred.
constexpr std::string_view kSeparatorCandidates = "\t;,";

// Whether a field reads as a number, plain or as spreadsheets write it,
// with either decimal separator; quoted or not, as spreadsheets import it.
// A lone separator, which reads as 0, is no evidence: a line of padding
// "," would be a number.
bool ReadsAsNumber(std::string_view raw, bool utf8) {
  return raw.find_first_of("0123456789") != std::string_view::npos &&
         (ReadsAsNumberWithEitherSeparator(raw) || IsSpreadsheetNumber(raw, utf8));
}

// Whether a number field has a decimal comma, which a split at "," cuts.
bool HasDecimalComma(std::string_view number) {
  long double value = 0;
  return number.find(',') != std::string_view::npos && !TryParseNumber(number, '.', value);
}

// What one candidate makes of the records.
struct Tally {
  // Records of two fields or more with content after the first, every
  // field after the first a number or empty: the records of a table.
  size_t data = 0;
  // Of them, those with a number of decimal commas after the first field.
  size_t decimalCommas = 0;
  // Field count -> the records of that count, and those of them free of
  // stray quotes.
  std::map<size_t, std::pair<size_t, size_t>> counts;
};

Tally TallyOf(const CsvText& text, std::string_view candidate, std::string& buffer, ProgressMeter& meter) {
  Tally tally;
  CsvScanner scanner(text, candidate);
  meter.NextPass();
  while (!scanner.AtEnd()) {
    meter.At(scanner.Position());
    // A record of one field has no count of 2 or more.
    if (scanner.SkipEmptyRecords(CsvScanner::kEmptyRecordsPerTelling) > 0) continue;
    size_t fields = 0;
    bool numbers = true;
    bool content = false;
    bool decimalComma = false;
    bool clean = true;
    CsvScanner::End end = CsvScanner::End::kField;
    while (end == CsvScanner::End::kField) {
      meter.At(scanner.Position());
      end = scanner.Field();
      // An unclosed quote runs to the end of the file: no number, no clean
      // record.
      if (end == CsvScanner::End::kUnclosedQuote) {
        if (++fields >= 2) ++tally.counts[fields].first;
        return tally;
      }
      std::string_view field;
      if (fields++ > 0 && numbers) {
        numbers = scanner.NumberText(buffer, field) && (field.empty() || ReadsAsNumber(field, text.utf8));
        content = content || !field.empty();
        decimalComma = decimalComma || (numbers && HasDecimalComma(field));
      }
      clean = clean && !scanner.HasStrayQuote();
    }
    if (fields < 2) continue;
    auto& count = tally.counts[fields];
    ++count.first;
    if (clean) ++count.second;
    if (numbers && content) {
      ++tally.data;
      if (decimalComma) ++tally.decimalCommas;
    }
  }
  return tally;
}

}  // namespace

std::string_view FieldSeparatorOf(const CsvText& text, ProgressMeter& meter) {
  std::string buffer;
  Tally tallies[kSeparatorCandidates.size()];
  for (size_t i = 0; i < kSeparatorCandidates.size(); ++i) {
    tallies[i] = TallyOf(text, kSeparatorCandidates.substr(i, 1), buffer, meter);
  }
  // The records of a table decide. A number with a decimal comma that
  // another candidate reads whole is evidence against ",", which cuts it in
  // two; titles and notes (text, padded with empty fields) are no table
  // records for any candidate.
  constexpr size_t kComma = 2;
  static_assert(kSeparatorCandidates[kComma] == ',');
  size_t scores[kSeparatorCandidates.size()];
  for (size_t i = 0; i < kSeparatorCandidates.size(); ++i) scores[i] = tallies[i].data;
  const size_t cut = std::max(tallies[0].decimalCommas, tallies[1].decimalCommas);
  scores[kComma] = scores[kComma] > cut ? scores[kComma] - cut : 0;
  size_t best = 0;
  for (size_t i = 1; i < kSeparatorCandidates.size(); ++i) {
    if (scores[i] > scores[best]) best = i;
  }
  if (scores[best] == 0) {
    // No table records at all (texts alone): the candidate with the most
    // records of its commonest count free of stray quotes. One that occurs
    // only inside quoted fields splits them there and leaves a quote inside.
    bool any = false;
    size_t bestClean = 0;
    for (size_t i = 0; i < kSeparatorCandidates.size(); ++i) {
      const auto& counts = tallies[i].counts;
      const auto commonest = std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
        return a.second.first < b.second.first;
      });
      if (commonest == counts.end()) continue;
      if (!any || commonest->second.second > bestClean) {
        best = i;
        bestClean = commonest->second.second;
        any = true;
      }
    }
    if (!any) return {};
  }
  // A column of numbers with decimal commas splits at its commas into two
  // fields of numbers: it stays one column when more of its records are
  // numbers whole.
  // The fourth pass, told also when it is not made.
  meter.NextPass();
  if (best == kComma) {
    size_t wholeNumbers = 0;
    CsvScanner scanner(text, {});
    while (!scanner.AtEnd()) {
      meter.At(scanner.Position());
      if (scanner.SkipEmptyRecords(CsvScanner::kEmptyRecordsPerTelling) > 0) continue;
      if (scanner.Field() == CsvScanner::End::kUnclosedQuote) break;
      std::string_view whole;
      if (scanner.NumberText(buffer, whole) && !whole.empty() && ReadsAsNumber(whole, text.utf8)) ++wholeNumbers;
    }
    if (wholeNumbers > tallies[kComma].data) return {};
  }
  return kSeparatorCandidates.substr(best, 1);
}

}  // namespace vega
