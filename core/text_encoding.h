#ifndef CORE_TEXT_ENCODING_H
#define CORE_TEXT_ENCODING_H

#include <cstddef>
#include <string>
#include <string_view>

namespace vega {

// The Unicode encodings that files from outside come in; Windows-1251 and
// the UTF-8 coder itself are in core/cp1251.h.

// The UTF-8 byte-order mark, which spreadsheets need to see UTF-8 and which
// is no part of the text.
inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// Whether the bytes are well-formed UTF-8: no overlong form, no surrogate,
// nothing beyond U+10FFFF.
bool IsValidUtf8(std::string_view bytes);

// A UTF-16 or UTF-32 byte-order mark: the code unit's width in bytes and
// whether the units are big-endian; a width of 0 when there is none.
struct WideForm {
  size_t width = 0;
  bool bigEndian = false;
};
WideForm WideFormOf(std::string_view bytes);

// Whether the bytes start with a UTF-16 or UTF-32 byte-order mark: a
// spreadsheet's "Unicode text", read as CSV whatever its name.
bool HasWideByteOrderMark(std::string_view bytes);

// UTF-16 or UTF-32 text, its mark first (`form` as WideFormOf gives it), as
// UTF-8 without the mark; a unit that is no character (a lone surrogate, a
// value beyond U+10FFFF) becomes U+FFFD, and an incomplete last unit is
// dropped.
std::string WideToUtf8(std::string_view bytes, WideForm form);

}  // namespace vega

#endif
