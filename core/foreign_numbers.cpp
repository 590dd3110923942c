#include "core/foreign_numbers.h"

#include "core/number_text.h"

namespace vega {

void AdoptDecimalSeparator(std::vector<std::vector<std::string>>& rows, char decimal) {
  // The other separator of the two that number texts use; a table with a
  // separator of its own ("ю", say) takes numbers written with either.
  const auto isOther = [decimal](char c) { return c != decimal && (c == '.' || c == ','); };
  bool anyOther = false;
  for (const auto& row : rows) {
    for (const std::string& text : row) {
      for (const char c : text) {
        if (c == decimal) return;
        anyOther = anyOther || isOther(c);
      }
    }
  }
  if (!anyOther) return;
  for (auto& row : rows) {
    for (std::string& text : row) {
      for (char& c : text) {
        if (!isOther(c)) continue;
        long double value = 0;
        if (TryParseNumber(text, c, value)) c = decimal;
        break;  // a number has one separator at most
      }
    }
  }
}

}  // namespace vega
