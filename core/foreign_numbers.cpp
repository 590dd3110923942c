#include "core/foreign_numbers.h"

#include "core/number_text.h"

namespace vega {

void AdoptDecimalSeparator(std::vector<std::vector<std::string>>& rows, char decimal) {
  DecimalSeparatorRule rule(decimal);
  for (const auto& row : rows) {
    for (const std::string& text : row) rule.Observe(text);
  }
  for (auto& row : rows) {
    for (std::string& text : row) rule.Adopt(text);
  }
}

void DecimalSeparatorRule::Observe(std::string_view text) {
  if (anyOwn_) return;
  for (const char c : text) {
    anyOwn_ = anyOwn_ || c == decimal_;
    anyOther_ = anyOther_ || IsOther(c);
  }
}

void DecimalSeparatorRule::Adopt(std::string& text) const {
  if (anyOwn_ || !anyOther_) return;
  for (char& c : text) {
    if (!IsOther(c)) continue;
    long double value = 0;
    if (TryParseNumber(text, c, value)) c = decimal_;
    break;  // a number has one separator at most
  }
}

}  // namespace vega
