#ifndef CORE_LOCALE_SEPARATORS_H
#define CORE_LOCALE_SEPARATORS_H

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

// Reads the separators of the locale the C library was set to from the
// environment, then puts the numeric locale back to "C", where the program's
// own conversions expect it.
LocaleSeparators ReadLocaleSeparators();

}  // namespace vega

#endif
