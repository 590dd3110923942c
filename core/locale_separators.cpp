/*
 * Reduces a locale's numeric conventions to one decimal byte and a grouping text, with "."
 * standing in for an unusable decimal point.
 */
#include "core/locale_separators.h"

#include "core/cp1251.h"
#include "core/number_text.h"

namespace vega {

char DecimalSeparatorFromLocaleText(std::string_view utf8) {
  if (utf8.empty()) return '.';
  std::string_view rest = utf8;
  const char32_t code = NextUtf8(rest);
  // Anything left in `rest` means a second character.
  if (!rest.empty() || !IsUsableDecimalSeparator(code)) return '.';
  return Cp1251FromUnicode(code);
}

LocaleSeparators LocaleSeparatorsOf(const std::lconv& conventions) {
  LocaleSeparators result;
  result.decimal = DecimalSeparatorFromLocaleText(conventions.decimal_point ? conventions.decimal_point : "");
  if (conventions.thousands_sep != nullptr && conventions.grouping != nullptr && conventions.grouping[0] > 0) {
    // Copied, since a later setlocale call may overwrite the source.
    result.grouping = conventions.thousands_sep;
  }
  return result;
}

}  // namespace vega
