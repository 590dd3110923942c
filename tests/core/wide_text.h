#ifndef TESTS_CORE_WIDE_TEXT_H
#define TESTS_CORE_WIDE_TEXT_H

#include <string>
#include <string_view>

#include "core/cp1251.h"
#include "core/text_encoding.h"

namespace vega {

// UTF-8 text as a file in UTF-16 or UTF-32 of `form` holds it, its
// byte-order mark first, so that a test can read the same text in every
// encoding.
inline std::string InWideForm(std::string_view utf8, WideForm form) {
  std::string wide;
  const auto unit = [&wide, form](char32_t value) {
    for (size_t k = 0; k < form.width; ++k) {
      const size_t shift = 8 * (form.bigEndian ? form.width - 1 - k : k);
      wide += static_cast<char>((value >> shift) & 0xFF);
    }
  };
  unit(0xFEFF);
  while (!utf8.empty()) {
    const char32_t code = NextUtf8(utf8);
    if (form.width == 2 && code > 0xFFFF) {
      unit(0xD800 + ((code - 0x10000) >> 10));
      unit(0xDC00 + ((code - 0x10000) & 0x3FF));
    } else {
      unit(code);
    }
  }
  return wide;
}

inline constexpr WideForm kWideForms[] = {{2, false}, {2, true}, {4, false}, {4, true}};

}  // namespace vega

#endif
