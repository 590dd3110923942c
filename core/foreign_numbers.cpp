#include "core/foreign_numbers.h"

#include "core/cp1251.h"
#include "core/number_text.h"

namespace vega {
namespace {

constexpr char32_t kMinusSign = 0x2212;
constexpr std::string_view kMinusSignUtf8 = "\xE2\x88\x92";

bool IsDigit(char32_t c) { return c >= '0' && c <= '9'; }
bool IsGroupingCharacter(char32_t c) { return c == ' ' || c == 0x00A0 || c == 0x202F; }

// The code points of a short text, for looking a few ahead.
std::u32string CodePoints(std::string_view utf8) {
  std::u32string out;
  while (!utf8.empty()) out += NextUtf8(utf8);
  return out;
}

// The plain text of a grouped number, or "" when the text is none.
std::string PlainGroupedNumber(const std::u32string& text) {
  size_t i = 0;
  const size_t n = text.size();
  const auto digitsFrom = [&text, n](size_t from) {
    size_t end = from;
    while (end < n && IsDigit(text[end])) ++end;
    return end - from;
  };
  while (i < n && text[i] == ' ') ++i;
  std::string plain;
  if (i < n && (text[i] == '-' || text[i] == kMinusSign)) {
    plain += '-';
    ++i;
  } else if (i < n && text[i] == '+') {
    ++i;
  }
  const size_t lead = digitsFrom(i);
  if (lead < 1 || lead > 3) return {};
  int groups = 0;
  for (;;) {
    for (const size_t end = i + digitsFrom(i); i < end; ++i) plain += static_cast<char>(text[i]);
    if (i + 1 < n && IsGroupingCharacter(text[i]) && digitsFrom(i + 1) == 3) {
      ++i;
      ++groups;
      continue;
    }
    break;
  }
  if (groups == 0) return {};
  if (i + 1 < n && (text[i] == '.' || text[i] == ',') && digitsFrom(i + 1) > 0) {
    plain += static_cast<char>(text[i++]);
    for (const size_t end = i + digitsFrom(i); i < end; ++i) plain += static_cast<char>(text[i]);
  }
  while (i < n && text[i] == ' ') ++i;
  return i == n ? plain : std::string();
}

}  // namespace

bool ReadsAsNumberWithEitherSeparator(std::string_view text) {
  long double value = 0;
  return TryParseNumber(text, '.', value) || TryParseNumber(text, ',', value);
}

ForeignNumber PlainSpreadsheetNumber(std::string& utf8) {
  // Most texts hold no blank and no character these rules look for; the
  // others are short.
  if (utf8.find_first_of(" \xC2\xE2") == std::string::npos) return ForeignNumber::kAsItStands;
  std::string plain = PlainGroupedNumber(CodePoints(utf8));
  if (!plain.empty()) {
    utf8 = std::move(plain);
    return ForeignNumber::kGrouped;
  }
  if (utf8.find(kMinusSignUtf8) == std::string::npos) return ForeignNumber::kAsItStands;
  std::string signed_;
  for (size_t i = 0; i < utf8.size();) {
    if (utf8.compare(i, kMinusSignUtf8.size(), kMinusSignUtf8) == 0) {
      signed_ += '-';
      i += kMinusSignUtf8.size();
    } else {
      signed_ += utf8[i++];
    }
  }
  if (!ReadsAsNumberWithEitherSeparator(signed_)) return ForeignNumber::kAsItStands;
  utf8 = std::move(signed_);
  return ForeignNumber::kSigned;
}

ForeignNumber PlainSpreadsheetNumberCp1251(std::string& text) {
  if (text.find_first_of(" \xA0") == std::string::npos) return ForeignNumber::kAsItStands;
  std::string plain = PlainGroupedNumber(CodePoints(Cp1251ToUtf8(text)));
  if (plain.empty()) return ForeignNumber::kAsItStands;
  text = std::move(plain);
  return ForeignNumber::kGrouped;
}

void DecimalSeparatorRule::Observe(std::string_view text) {
  if (anyOwn_) return;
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

void AdoptForeignTexts(std::vector<std::vector<std::string>>& rows, char decimal) {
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
