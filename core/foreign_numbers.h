#ifndef CORE_FOREIGN_NUMBERS_H
#define CORE_FOREIGN_NUMBERS_H

#include <string>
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

}  // namespace vega

#endif
