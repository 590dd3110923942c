/*
 * Extends a list of labels beyond its end by finding out how its last three follow each other.
 * ContinueLabels copies the given labels, then tries ContinueIntegers and after it
 * ContinuePeriods, which cuts the labels into tokens, looks for a reading that makes them
 * successive periods, and writes new ones on the model of the last. Both append to the shared list
 * only once the pattern is confirmed, so a refusal leaves it ready for the next attempt or for
 * plain position numbers. Texts are Windows-1251, one byte a character; the month table alone
 * starts as UTF-8.
 */
#include "core/position_labels.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "core/cp1251.h"
#include "core/number_text.h"

namespace vega {
namespace {

// A pattern is found on this many last labels.
constexpr size_t kPatternLabels = 3;
// A year is written with this many digits.
constexpr size_t kYearDigits = 4;
// Integer labels longer than this are no pattern: their steps could overflow.
constexpr size_t kMostIntegerDigits = 15;

bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }
bool IsLatin(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
// Windows-1251's Cyrillic letters: А ... я, Ё and ё.
bool IsCyrillic(unsigned char c) { return c >= 0xC0 || c == 0xA8 || c == 0xB8; }

enum class Kind { kDigits, kLatin, kCyrillic, kOther };

Kind KindOf(char byte) {
  const auto c = static_cast<unsigned char>(byte);
  if (IsDigit(c)) return Kind::kDigits;
  if (IsLatin(c)) return Kind::kLatin;
  if (IsCyrillic(c)) return Kind::kCyrillic;
  return Kind::kOther;
}

// `text` is a view into the label, which must outlive its tokens.
struct Token {
  Kind kind;
  std::string_view text;
};

// Runs of digits, of Latin letters, of Cyrillic letters and of anything else.
std::vector<Token> Tokens(std::string_view label) {
  std::vector<Token> tokens;
  size_t start = 0;
  // Runs one past the last byte to close the final run: "2012 Q1" gives "2012", " ", "Q" and "1".
  // An empty label gives no tokens.
  for (size_t i = 1; i <= label.size(); ++i) {
    if (i == label.size() || KindOf(label[i]) != KindOf(label[start])) {
      tokens.push_back({KindOf(label[start]), label.substr(start, i - start)});
      start = i;
    }
  }
  return tokens;
}

// Expects digits only and does not check for overflow; callers limit the length first, to 15
// digits for integers, 4 for years and 2 for periods.
std::int64_t DigitsValue(std::string_view digits) {
  std::int64_t value = 0;
  for (const char c : digits) value = value * 10 + (c - '0');
  return value;
}

// `value`'s digits, zero-padded to `width`.
std::string Padded(std::int64_t value, size_t width) {
  std::string text = FormatInteger(value);
  const bool negative = value < 0;
  const size_t digits = text.size() - (negative ? 1 : 0);
  // Zeros go after the minus sign, and `width` counts digits alone: -5 in width 3 is "-005". A
  // longer number is not cut.
  if (digits < width) text.insert(negative ? 1 : 0, width - digits, '0');
  return text;
}

// A lone "0" is an ordinary zero, not padding.
bool LeadingZero(std::string_view digits) { return digits.size() > 1 && digits.front() == '0'; }

// --- Integers in a constant step.

std::optional<std::int64_t> IntegerLabel(std::string_view label) {
  const std::string_view digits = !label.empty() && label.front() == '-' ? label.substr(1) : label;
  // An empty label and a lone minus both leave no digits and are refused here, so `label.front()`
  // below has a character to read.
  if (digits.empty() || digits.size() > kMostIntegerDigits ||
      !std::all_of(digits.begin(), digits.end(), [](char c) { return IsDigit(static_cast<unsigned char>(c)); })) {
    return std::nullopt;
  }
  const std::int64_t value = DigitsValue(digits);
  return label.front() == '-' ? -value : value;
}

bool ContinueIntegers(const std::string_view (&last)[kPatternLabels], int count, std::vector<std::string>& labels) {
  std::int64_t values[kPatternLabels];
  for (size_t i = 0; i < kPatternLabels; ++i) {
    const std::optional<std::int64_t> value = IntegerLabel(last[i]);
    if (!value) return false;
    values[i] = *value;
  }
  const std::int64_t step = values[1] - values[0];
  // Three equal labels are refused, since a step of 0 would repeat the same label for every later
  // position.
  if (step == 0 || values[2] - values[1] != step) return false;
  const std::string_view lastDigits = last[2].front() == '-' ? last[2].substr(1) : last[2];
  // The last label alone decides: "007", "008", "009" go on to "010", but "08", "09", "10" to "11"
  // without padding.
  const size_t width = LeadingZero(lastDigits) ? lastDigits.size() : 0;
  // Fifteen digits and at most 650 steps stay far within 64 bits.
  std::int64_t value = values[2];
  while (static_cast<int>(labels.size()) < count) {
    value += step;
    labels.push_back(Padded(value, width));
  }
  return true;
}

// --- A year and a quarter or a month.

enum class PeriodKind { kQuarterDigits, kQuarterRoman, kMonthDigits, kMonthName };

constexpr const char* kRomanQuarters[] = {"I", "II", "III", "IV"};
// Lower-case UTF-8, converted once.
constexpr const char* kMonthNames[2][12] = {
    {"январь", "февраль", "март", "апрель", "май", "июнь", "июль", "август", "сентябрь", "октябрь", "ноябрь",
     "декабрь"},
    {"янв", "фев", "мар", "апр", "май", "июн", "июл", "авг", "сен", "окт", "ноя", "дек"},
};
// Bits rather than plain values, so that the forms possible for several labels can be intersected.
enum MonthForm { kFull = 1, kShort = 2 };

const std::array<std::array<std::string, 12>, 2>& MonthNames() {
  // Converted at the first call and kept; the language runs this initialisation once even if
  // threads meet here.
  static const auto names = [] {
    std::array<std::array<std::string, 12>, 2> converted;
    for (size_t form = 0; form < 2; ++form) {
      for (size_t month = 0; month < 12; ++month) converted[form][month] = Utf8ToCp1251(kMonthNames[form][month]);
    }
    return converted;
  }();
  return names;
}

unsigned char LowerCyrillic(unsigned char c) {
  // Capitals 0xC0 to 0xDF lie 0x20 below their small letters; Ё and ё lie outside that range and
  // are mapped apart. Other bytes pass unchanged.
  if (c >= 0xC0 && c <= 0xDF) return static_cast<unsigned char>(c + 0x20);
  if (c == 0xA8) return 0xB8;
  return c;
}
unsigned char UpperCyrillic(unsigned char c) {
  if (c >= 0xE0) return static_cast<unsigned char>(c - 0x20);
  if (c == 0xB8) return 0xA8;
  return c;
}

std::string Lower(std::string_view word) {
  std::string lower(word);
  for (char& c : lower) c = static_cast<char>(LowerCyrillic(static_cast<unsigned char>(c)));
  return lower;
}

// A month's name written in the case of `model`: all capitals, a capital
// first, or small letters.
std::string InCaseOf(const std::string& name, std::string_view model) {
  // A byte is a capital when lowering changes it. After "МАРТ" April is written "АПРЕЛЬ", after
  // "Март" it is "Апрель".
  const auto upper = [](char c) { return LowerCyrillic(static_cast<unsigned char>(c)) != static_cast<unsigned char>(c); };
  std::string text = name;
  const bool allUpper = model.size() > 1 && std::all_of(model.begin(), model.end(), upper);
  for (size_t i = 0; i < text.size(); ++i) {
    if (allUpper || (i == 0 && upper(model.front()))) {
      text[i] = static_cast<char>(UpperCyrillic(static_cast<unsigned char>(text[i])));
    }
  }
  return text;
}

// The number 1 ... 12 of a month's name and the forms it is written in.
struct MonthName {
  int month = 0;
  int forms = 0;
};
// Ignores case and gives month 0 with no forms for an unknown word. The search goes on after a
// match, so "май" yields month 5 with both forms.
MonthName MonthOf(std::string_view word) {
  const std::string lower = Lower(word);
  MonthName found;
  for (int form = 0; form < 2; ++form) {
    for (int month = 0; month < 12; ++month) {
      if (MonthNames()[static_cast<size_t>(form)][static_cast<size_t>(month)] == lower) {
        found.month = month + 1;
        found.forms |= form == 0 ? kFull : kShort;
      }
    }
  }
  return found;
}

// The period of a token read as `kind`, 0 when it is not one.
int PeriodOf(const Token& token, PeriodKind kind) {
  switch (kind) {
    case PeriodKind::kQuarterDigits:
    case PeriodKind::kMonthDigits: {
      // The length is checked before the value is computed, which keeps the narrowing to int
      // within range. "00" and, for months, "13" give 0.
      if (token.kind != Kind::kDigits || token.text.size() > 2) return 0;
      const auto value = static_cast<int>(DigitsValue(token.text));
      return value >= 1 && value <= (kind == PeriodKind::kMonthDigits ? 12 : 4) ? value : 0;
    }
    case PeriodKind::kQuarterRoman:
      if (token.kind != Kind::kLatin) return 0;
      for (int quarter = 0; quarter < 4; ++quarter) {
        // Compared exactly, so small letters such as "iv" are no quarter.
        if (token.text == kRomanQuarters[quarter]) return quarter + 1;
      }
      return 0;
    case PeriodKind::kMonthName:
      return token.kind == Kind::kCyrillic ? MonthOf(token.text).month : 0;
  }
  return 0;
}

int PeriodsOf(PeriodKind kind) { return kind == PeriodKind::kMonthDigits || kind == PeriodKind::kMonthName ? 12 : 4; }

// One way of reading the labels: which token is the year, which the period.
struct Reading {
  size_t year;
  size_t period;
  PeriodKind kind;
};

bool IsYear(const Token& token) { return token.kind == Kind::kDigits && token.text.size() == kYearDigits; }

// Whether the three labels, read so, are successive periods in one fixed text.
bool Holds(const std::vector<Token> (&tokens)[kPatternLabels], const Reading& reading) {
  int monthForms = kFull | kShort;
  for (size_t label = 0; label < kPatternLabels; ++label) {
    // Uses the first label's token count for every label, so the caller must have checked that the
    // counts agree.
    for (size_t i = 0; i < tokens[0].size(); ++i) {
      if (i == reading.year || i == reading.period) continue;
      if (tokens[label][i].text != tokens[0][i].text) return false;
    }
    // Checked before the values are used below: the year is then known to be four digits and the
    // period to be in range.
    if (!IsYear(tokens[label][reading.year]) || PeriodOf(tokens[label][reading.period], reading.kind) == 0) {
      return false;
    }
    if (reading.kind == PeriodKind::kMonthName) monthForms &= MonthOf(tokens[label][reading.period].text).forms;
    if (label == 0) continue;
    const std::int64_t year = DigitsValue(tokens[label][reading.year].text);
    const std::int64_t yearBefore = DigitsValue(tokens[label - 1][reading.year].text);
    const int period = PeriodOf(tokens[label][reading.period], reading.kind);
    const int periodBefore = PeriodOf(tokens[label - 1][reading.period], reading.kind);
    // After the last period the year must grow by exactly one and the period restart: "2012 Q4"
    // may be followed by "2013 Q1", but "2012 Q3" may not.
    const bool next = periodBefore == PeriodsOf(reading.kind) ? year == yearBefore + 1 && period == 1
                                                              : year == yearBefore && period == periodBefore + 1;
    if (!next) return false;
  }
  // The forms are intersected over the labels: "апр", "май", "июн" leave the short form, while
  // "янв", "февраль", "мар" leave none and are refused. Other kinds keep the initial bits and
  // pass.
  return monthForms != 0;
}

// The reading that holds, if one does: a numeric period of 1 ... 4 is a
// quarter unless it is written with a leading zero, when it is a month.
std::optional<Reading> ReadingThatHolds(const std::vector<Token> (&tokens)[kPatternLabels]) {
  // The order decides between readings: "2012-2", "2012-3", "2012-4" hold as quarters and as
  // months, and quarters come first, so "2013-1" follows.
  for (const PeriodKind kind : {PeriodKind::kQuarterDigits, PeriodKind::kQuarterRoman, PeriodKind::kMonthDigits,
                                PeriodKind::kMonthName}) {
    for (size_t year = 0; year < tokens[0].size(); ++year) {
      for (size_t period = 0; period < tokens[0].size(); ++period) {
        const Reading reading{year, period, kind};
        if (year == period || !Holds(tokens, reading)) continue;
        const Reading month{year, period, PeriodKind::kMonthDigits};
        // "2012-02", "2012-03", "2012-04" become months and go on to "2012-05". "2012-04",
        // "2013-01", "2013-02" hold only as quarters, so they stay quarters despite the zeros.
        if (kind == PeriodKind::kQuarterDigits && LeadingZero(tokens[kPatternLabels - 1][period].text) &&
            Holds(tokens, month)) {
          return month;
        }
        return reading;
      }
    }
  }
  return std::nullopt;
}

// The name form the three labels share: full unless every one is short.
int SharedMonthForm(const std::vector<Token> (&tokens)[kPatternLabels], size_t period) {
  int forms = kFull | kShort;
  for (const auto& label : tokens) forms &= MonthOf(label[period].text).forms;
  return (forms & kFull) != 0 ? 0 : 1;
}

bool ContinuePeriods(const std::string_view (&last)[kPatternLabels], int count, std::vector<std::string>& labels) {
  std::vector<Token> tokens[kPatternLabels];
  for (size_t i = 0; i < kPatternLabels; ++i) {
    tokens[i] = Tokens(last[i]);
    // Holds indexes all three labels by one set of positions, so differing token counts must end
    // the attempt here.
    if (tokens[i].size() != tokens[0].size()) return false;
  }
  if (tokens[0].size() < 2) return false;
  const std::optional<Reading> held = ReadingThatHolds(tokens);
  if (!held) return false;
  const Reading reading = *held;
  const std::vector<Token>& model = tokens[kPatternLabels - 1];
  const Token& modelPeriod = model[reading.period];
  std::int64_t year = DigitsValue(model[reading.year].text);
  int period = PeriodOf(modelPeriod, reading.kind);
  const int form = reading.kind == PeriodKind::kMonthName ? SharedMonthForm(tokens, reading.period) : 0;
  // "2012-10" goes on to "2013-01", "2012-8" to "2012-9", "2012-10".
  const bool twoDigits = std::any_of(std::begin(tokens), std::end(tokens),
                                     [&](const auto& label) { return LeadingZero(label[reading.period].text); }) ||
                         std::all_of(std::begin(tokens), std::end(tokens),
                                     [&](const auto& label) { return label[reading.period].text.size() == 2; });
  while (static_cast<int>(labels.size()) < count) {
    // The same turn of the year that Holds demands of the given labels.
    if (period == PeriodsOf(reading.kind)) {
      period = 1;
      ++year;
    } else {
      ++period;
    }
    std::string label;
    for (size_t i = 0; i < model.size(); ++i) {
      if (i == reading.year) {
        // Padding keeps a year such as "0099" at four digits when it becomes "0100".
        label += Padded(year, kYearDigits);
      } else if (i != reading.period) {
        label += model[i].text;
      } else if (reading.kind == PeriodKind::kQuarterRoman) {
        label += kRomanQuarters[period - 1];
      } else if (reading.kind == PeriodKind::kMonthName) {
        label += InCaseOf(MonthNames()[static_cast<size_t>(form)][static_cast<size_t>(period - 1)], modelPeriod.text);
      } else {
        label += Padded(period, twoDigits ? 2 : 1);
      }
    }
    labels.push_back(std::move(label));
  }
  return true;
}

}  // namespace

std::vector<std::string> ContinueLabels(const std::vector<std::string>& given, int count) {
  std::vector<std::string> labels;
  // A negative `count` would turn into a huge size without the max; such a count gives an empty
  // list.
  labels.reserve(static_cast<size_t>(std::max(count, 0)));
  const auto dataRows = static_cast<int>(given.size());
  for (int i = 0; i < std::min(count, dataRows); ++i) labels.push_back(given[static_cast<size_t>(i)]);
  if (count <= dataRows) return labels;
  if (given.size() >= kPatternLabels) {
    // The views point into `given`, not `labels`, so appending to `labels` cannot invalidate them.
    const std::string_view last[kPatternLabels] = {given[given.size() - 3], given[given.size() - 2], given.back()};
    if (ContinueIntegers(last, count, labels) || ContinuePeriods(last, count, labels)) return labels;
  }
  // Numbering goes on from the position, not from the labels: "a", "b" with a count of 4 gives
  // "a", "b", "3", "4".
  for (int position = dataRows + 1; position <= count; ++position) labels.push_back(FormatInteger(position));
  return labels;
}

const std::string& LabelOf(const std::vector<std::string>& labels, int position) {
  // Static because a reference is returned, which must stay valid after the call. A reference to a
  // found label lasts only as long as the caller's vector is unchanged.
  static const std::string none;
  return position >= 1 && static_cast<size_t>(position) <= labels.size() ? labels[static_cast<size_t>(position - 1)]
                                                                          : none;
}

std::vector<std::string> PositionLabels(const DataTable& table, int count) {
  std::vector<std::string> given;
  // Row 0 is left out, so position 1 is row 1. A table without rows makes this -1, which the max
  // below keeps out of the reserve.
  const int dataRows = table.RowCount() - 1;
  given.reserve(static_cast<size_t>(std::max(dataRows, 0)));
  for (int row = 1; row <= dataRows; ++row) given.push_back(table.Cell(0, row));
  return ContinueLabels(given, count);
}

}  // namespace vega
