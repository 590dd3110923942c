/*
 * Turns an errno into words and gathers messages, each ended by a line feed even when its text is
 * empty.
 */
#include "cli/messages.h"

#include <cstring>
#include <locale.h>

namespace cli {

std::string ReasonOf(int errorNumber) {
  static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  return strerror_l(errorNumber, c);
}

void AddMessage(std::string& messages, std::string_view prefix, std::string_view text) {
  messages += prefix;
  messages += text;
  if (text.empty() || text.back() != '\n') messages += '\n';
}

}  // namespace cli
