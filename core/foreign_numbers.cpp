#include "core/foreign_numbers.h"

#include "core/cp1251.h"
#include "core/number_text.h"

namespace vega {
namespace {

constexpr std::string_view kMinusSignUtf8 = "\xE2\x88\x92";

size_t DigitsAt(std::string_view text, size_t at) {
  size_t end = at;
  while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
  return end - at;
}

bool StartsAt(std::string_view text, size_t at, std::string_view part) { return text.substr(at, part.size()) == part; }

// The length of the grouping character at `at`, 0 when there is none: a
// blank, U+00A0 or U+202F in UTF-8; a blank or the no-break space 0xA0 in
// Windows-1251.
size_t GroupingAt(std::string_view text, size_t at, bool utf8) {
  if (at >= text.size()) return 0;
  if (text[at] == ' ') return 1;
  if (static_cast<unsigned char>(text[at]) < 0x80) return 0;
  if (!utf8) return StartsAt(text, at, "\xA0") ? 1 : 0;
  if (StartsAt(text, at, "\xC2\xA0")) return 2;
  return StartsAt(text, at, "\xE2\x80\xAF") ? 3 : 0;
}

// Whether the text is a grouped number, and then its plain text added to
// `plain` when one is given. Looks at each character once and gives up at
// the first that does not fit, so a long text costs nothing.
bool ScanGroupedNumber(std::string_view text, bool utf8, std::string* plain) {
  const auto add = [plain](std::string_view part) {
    if (plain != nullptr) plain->append(part);
  };
  size_t i = 0;
  const size_t n = text.size();
  while (i < n && text[i] == ' ') ++i;
  if (i < n && (text[i] == '-' || text[i] == '+')) {
    if (text[i] == '-') add("-");
    ++i;
  } else if (utf8 && StartsAt(text, i, kMinusSignUtf8)) {
    add("-");
    i += kMinusSignUtf8.size();
  }
  const size_t lead = DigitsAt(text, i);
  if (lead < 1 || lead > 3) return false;
  add(text.substr(i, lead));
  i += lead;
  int groups = 0;
  for (size_t grouping = GroupingAt(text, i, utf8); grouping > 0 && DigitsAt(text, i + grouping) == 3;
       grouping = GroupingAt(text, i, utf8)) {
    add(text.substr(i + grouping, 3));
    i += grouping + 3;
    ++groups;
  }
  if (groups == 0) return false;
  if (i < n && (text[i] == '.' || text[i] == ',') && DigitsAt(text, i + 1) > 0) {
    const size_t fraction = DigitsAt(text, i + 1);
    add(text.substr(i, fraction + 1));
    i += fraction + 1;
  }
  while (i < n && text[i] == ' ') ++i;
  return i == n;
}

// The plain text of a grouped number, or "" when the text is none; checked
// before it is made, so that a long text that is none makes nothing.
std::string PlainGroupedNumber(std::string_view text, bool utf8) {
  std::string plain;
  if (ScanGroupedNumber(text, utf8, nullptr)) ScanGroupedNumber(text, utf8, &plain);
  return plain;
}

// The text with every U+2212 as "-", when it then reads as a number.
bool SignedNumber(std::string_view utf8, std::string& out) {
  if (utf8.find(kMinusSignUtf8.front()) == std::string_view::npos || utf8.find(kMinusSignUtf8) == std::string_view::npos) {
    return false;
  }
  out.clear();
  for (size_t i = 0; i < utf8.size();) {
    if (StartsAt(utf8, i, kMinusSignUtf8)) {
      out += '-';
      i += kMinusSignUtf8.size();
    } else {
      out += utf8[i++];
    }
  }
  return ReadsAsNumberWithEitherSeparator(out);
}

}  // namespace

bool ReadsAsNumberWithEitherSeparator(std::string_view text) {
  long double value = 0;
  return TryParseNumber(text, '.', value) || TryParseNumber(text, ',', value);
}

ForeignNumber PlainSpreadsheetNumber(std::string& utf8) {
  if (std::string plain = PlainGroupedNumber(utf8, true); !plain.empty()) {
    utf8 = std::move(plain);
    return ForeignNumber::kGrouped;
  }
  if (std::string signed_; SignedNumber(utf8, signed_)) {
    utf8 = std::move(signed_);
    return ForeignNumber::kSigned;
  }
  return ForeignNumber::kAsItStands;
}

ForeignNumber PlainSpreadsheetNumberCp1251(std::string& text) {
  std::string plain = PlainGroupedNumber(text, false);
  if (plain.empty()) return ForeignNumber::kAsItStands;
  text = std::move(plain);
  return ForeignNumber::kGrouped;
}

bool IsSpreadsheetNumber(std::string_view text, bool utf8) {
  if (ScanGroupedNumber(text, utf8, nullptr)) return true;
  std::string signed_;
  return utf8 && SignedNumber(text, signed_);
}

void DecimalSeparatorRule::Observe(std::string_view text) {
  // Only numbers vote: a label "янв. 2013" or a note says nothing of how
  // the numbers beside it are written.
  if (anyOwn_) return;
  const char marks[] = {'.', ',', decimal_};
  if (text.find_first_of(std::string_view(marks, 3)) == std::string_view::npos) return;
  long double value = 0;
  if (!TryParseNumber(text, decimal_, value) && !ReadsAsNumberWithEitherSeparator(text)) return;
  for (const char c : text) {
    anyOwn_ = anyOwn_ || c == decimal_;
    anyOther_ = anyOther_ || IsOther(c);
  }
}

void DecimalSeparatorRule::Merge(const DecimalSeparatorRule& other) {
  anyOwn_ = anyOwn_ || other.anyOwn_;
  anyOther_ = anyOther_ || other.anyOther_;
}

void DecimalSeparatorRule::Adopt(std::string& text, ForeignNumber kind) const {
  if (kind != ForeignNumber::kGrouped && (anyOwn_ || !anyOther_)) return;
  for (char& c : text) {
    if (!IsOther(c)) continue;
    long double value = 0;
    if (TryParseNumber(text, c, value)) c = decimal_;
    break;  // a number has one separator at most
  }
}

void AdoptTypedText(std::string& text, char decimal) {
  const ForeignNumber kind = PlainSpreadsheetNumberCp1251(text);
  DecimalSeparatorRule rule(decimal);
  rule.Observe(text);
  rule.Adopt(text, kind);
}

void AdoptForeignTexts(TextBlock& rows, char decimal) {
  DecimalSeparatorRule rule(decimal);
  std::vector<std::vector<ForeignNumber>> kinds(rows.size());
  for (size_t r = 0; r < rows.size(); ++r) {
    kinds[r].reserve(rows[r].size());
    for (std::string& text : rows[r]) {
      kinds[r].push_back(PlainSpreadsheetNumber(text));
      Utf8ToCp1251InPlace(text);
      rule.Observe(text);
    }
  }
  for (size_t r = 0; r < rows.size(); ++r) {
    for (size_t c = 0; c < rows[r].size(); ++c) rule.Adopt(rows[r][c], kinds[r][c]);
  }
}

}  // namespace vega
