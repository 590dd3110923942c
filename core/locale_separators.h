#ifndef CORE_LOCALE_SEPARATORS_H
#define CORE_LOCALE_SEPARATORS_H

#include <clocale>
#include <string>
#include <string_view>

namespace vega {

struct LocaleSeparators {
  char decimal = '.';     // a Windows-1251 byte fit to be the decimal separator
  std::string grouping;   // UTF-8; empty when the locale groups no digits
};

// The decimal separator a locale's decimal point text gives: its single
// character when that is fit to be a separator, "." otherwise.
char DecimalSeparatorFromLocaleText(std::string_view utf8);

// The separators a locale's conventions give, as localeconv() returns them.
// The caller sets the locale and, once this has read it, puts the numeric
// locale back to "C", where the program's own conversions expect it.
LocaleSeparators LocaleSeparatorsOf(const std::lconv& conventions);

}  // namespace vega

#endif
