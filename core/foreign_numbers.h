#ifndef CORE_FOREIGN_NUMBERS_H
#define CORE_FOREIGN_NUMBERS_H

#include <string>
#include <string_view>
#include <vector>

namespace vega {

// Texts that come from elsewhere (a pasted block, a CSV file) often write
// numbers with the other decimal separator: "," where the table's is ".", or
// the reverse. Decided once for the whole block: when some texts contain the
// other separator and none contains `decimal`, every text that reads as a
// number with the other separator is rewritten with `decimal`; otherwise
// every text stays as it stands. So "1,234" in a "." table becomes 1.234.
// Texts are Windows-1251; rows may differ in length.
void AdoptDecimalSeparator(std::vector<std::vector<std::string>>& rows, char decimal);

// The same rule one text at a time, for texts too many to hold at once (a
// large file is read twice instead): every text is first observed, then each
// adopted.
class DecimalSeparatorRule {
 public:
  explicit DecimalSeparatorRule(char decimal) : decimal_(decimal) {}
  void Observe(std::string_view text);
  // Rewrites the text with the table's separator where the rule says so.
  void Adopt(std::string& text) const;

 private:
  // The other separator of the two that number texts use; a table with a
  // separator of its own ("ю", say) takes numbers written with either.
  bool IsOther(char c) const { return c != decimal_ && (c == '.' || c == ','); }

  char decimal_;
  bool anyOwn_ = false;
  bool anyOther_ = false;
};

}  // namespace vega

#endif
