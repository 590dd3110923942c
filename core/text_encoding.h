#ifndef CORE_TEXT_ENCODING_H
#define CORE_TEXT_ENCODING_H

#include <cstddef>
#include <string>
#include <string_view>

#include "core/progress.h"

namespace vega {

// The Unicode encodings that files from outside come in; Windows-1251 and
// the UTF-8 coder itself are in core/cp1251.h.

// The UTF-8 byte-order mark, which spreadsheets need to see UTF-8 and which
// is no part of the text.
inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// Whether the bytes are well-formed UTF-8: no overlong form, no surrogate,
// nothing beyond U+10FFFF. The meter is told the position in the bytes.
bool IsValidUtf8(std::string_view bytes, ProgressMeter& meter = ProgressMeter::None());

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

// The code units of UTF-16 or UTF-32 text after its mark (`form` as
// WideFormOf gives it), an incomplete last unit left out. Such text is
// decoded a piece at a time where it is read, never as a whole: its UTF-8
// may be half as long again as the file.
std::string_view WideUnits(std::string_view bytes, WideForm form);

// The value of the code unit that starts at byte `at` of wide units.
inline char32_t WideUnit(std::string_view units, size_t at, WideForm form) {
  const auto byte = [&units, at](size_t k) { return static_cast<char32_t>(static_cast<unsigned char>(units[at + k])); };
  if (form.width == 2) return form.bigEndian ? byte(0) << 8 | byte(1) : byte(1) << 8 | byte(0);
  return form.bigEndian ? byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3)
                        : byte(3) << 24 | byte(2) << 16 | byte(1) << 8 | byte(0);
}

// Appends wide units (WideUnits' or any whole run of them) to `out` as
// UTF-8; a unit that is no character (a lone surrogate, a value beyond
// U+10FFFF) becomes U+FFFD.
void AppendWideAsUtf8(std::string_view units, WideForm form, std::string& out);
// Appends one character as a unit of `form` (a surrogate pair in UTF-16
// beyond U+FFFF).
void AppendWideUnit(char32_t code, WideForm form, std::string& out);
// The characters those units make: a surrogate pair is one, and so is each
// unit that becomes U+FFFD.
size_t WideCharacters(std::string_view units, WideForm form);

}  // namespace vega

#endif
