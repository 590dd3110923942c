#ifndef CORE_CP1251_H
#define CORE_CP1251_H

#include <cstdint>
#include <string>
#include <string_view>

namespace vega {

// Windows-1251, the code page of every text the system keeps. Lossless for
// every byte: 0x98, which has no character, maps to U+0098 and back.

// The Unicode code point of one byte.
char32_t Cp1251ToUnicode(unsigned char byte);
// The byte of a code point, or '?' when the code page cannot hold it.
char Cp1251FromUnicode(char32_t code);
// Whether the code page holds the code point.
bool Cp1251Holds(char32_t code);

std::string Cp1251ToUtf8(std::string_view bytes);
// The same into a caller's buffer, with room for kMaxUtf8PerCp1251Byte bytes
// per byte, without allocating; gives the length written.
inline constexpr size_t kMaxUtf8PerCp1251Byte = 3;
size_t Cp1251ToUtf8(std::string_view bytes, char* out);
// Malformed UTF-8 sequences become '?' like characters the code page lacks.
std::string Utf8ToCp1251(std::string_view utf8);
// The same in the text's own memory, which a text of millions of characters
// cannot spare twice.
void Utf8ToCp1251InPlace(std::string& text);

// The bytes of UTF-16 text in UTF-8, a lone surrogate counted as a
// replacement character (three bytes): told before the text is converted,
// and never less than the conversion gives.
std::uint64_t Utf8Size(std::u16string_view utf16);

// Decodes one code point from the front of UTF-8 text and advances past it;
// gives U+FFFD for a malformed sequence.
char32_t NextUtf8(std::string_view& utf8);

// The UTF-8 form of a code point up to U+10FFFF, the one encoder of the
// core: writes its one to kMaxUtf8PerCodePoint bytes to `out` and gives
// their number. A constant expression, so that tables can be built with it.
inline constexpr size_t kMaxUtf8PerCodePoint = 4;
constexpr size_t EncodeUtf8(char32_t code, char* out) {
  if (code < 0x80) {
    out[0] = static_cast<char>(code);
    return 1;
  }
  if (code < 0x800) {
    out[0] = static_cast<char>(0xC0 | (code >> 6));
    out[1] = static_cast<char>(0x80 | (code & 0x3F));
    return 2;
  }
  if (code < 0x10000) {
    out[0] = static_cast<char>(0xE0 | (code >> 12));
    out[1] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (code & 0x3F));
    return 3;
  }
  out[0] = static_cast<char>(0xF0 | (code >> 18));
  out[1] = static_cast<char>(0x80 | ((code >> 12) & 0x3F));
  out[2] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
  out[3] = static_cast<char>(0x80 | (code & 0x3F));
  return 4;
}

}  // namespace vega

#endif
