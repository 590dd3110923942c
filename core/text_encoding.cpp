#include "core/text_encoding.h"

#include "core/cp1251.h"

namespace vega {

bool IsValidUtf8(std::string_view bytes) {
  while (!bytes.empty()) {
    if (static_cast<unsigned char>(bytes.front()) < 0x80) {
      bytes.remove_prefix(1);
      continue;
    }
    const size_t before = bytes.size();
    // A malformed sequence also gives U+FFFD, but consumes one byte only.
    if (NextUtf8(bytes) == 0xFFFD && before - bytes.size() != 3) return false;
  }
  return true;
}

WideForm WideFormOf(std::string_view bytes) {
  // The UTF-32 little-endian mark starts as the UTF-16 one does, so it goes
  // first.
  const auto starts = [bytes](std::string_view mark) { return bytes.substr(0, mark.size()) == mark; };
  if (starts(std::string_view("\xFF\xFE\0\0", 4))) return {4, false};
  if (starts(std::string_view("\0\0\xFE\xFF", 4))) return {4, true};
  if (starts("\xFF\xFE")) return {2, false};
  if (starts("\xFE\xFF")) return {2, true};
  return {};
}

bool HasWideByteOrderMark(std::string_view bytes) { return WideFormOf(bytes).width != 0; }

std::string WideToUtf8(std::string_view bytes, WideForm form) {
  const auto unit = [&bytes, form](size_t at) {
    char32_t value = 0;
    for (size_t k = 0; k < form.width; ++k) {
      const auto byte = static_cast<unsigned char>(bytes[at + (form.bigEndian ? k : form.width - 1 - k)]);
      value = (value << 8) | byte;
    }
    return value;
  };
  std::string out;
  out.reserve(bytes.size());
  const size_t units = bytes.size() / form.width;
  for (size_t i = 1; i < units; ++i) {
    char32_t code = unit(i * form.width);
    if (form.width == 2 && code >= 0xD800 && code < 0xDC00 && i + 1 < units) {
      const char32_t low = unit((i + 1) * form.width);
      if (low >= 0xDC00 && low < 0xE000) {
        code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
        ++i;
      }
    }
    if ((code >= 0xD800 && code < 0xE000) || code > 0x10FFFF) code = 0xFFFD;
    char utf8[kMaxUtf8PerCodePoint];
    out.append(utf8, EncodeUtf8(code, utf8));
  }
  return out;
}

}  // namespace vega
