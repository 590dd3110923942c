#include "core/text_encoding.h"

#include "core/cp1251.h"

namespace vega {
namespace {

bool IsHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit < 0xDC00; }
bool IsLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit < 0xE000; }

}  // namespace

bool IsValidUtf8(std::string_view bytes, ProgressMeter& meter) {
  const size_t size = bytes.size();
  while (!bytes.empty()) {
    // A tick's bytes between two tellings, the loop kept as tight as before.
    const size_t until = bytes.size() > ProgressMeter::kTick ? bytes.size() - ProgressMeter::kTick : 0;
    while (bytes.size() > until) {
      if (static_cast<unsigned char>(bytes.front()) < 0x80) {
        bytes.remove_prefix(1);
        continue;
      }
      const size_t before = bytes.size();
      // A malformed sequence also gives U+FFFD, but consumes one byte only.
      if (NextUtf8(bytes) == 0xFFFD && before - bytes.size() != 3) return false;
    }
    meter.At(size - bytes.size());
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

std::string_view WideUnits(std::string_view bytes, WideForm form) {
  const size_t units = bytes.size() / form.width;
  return units == 0 ? std::string_view() : bytes.substr(form.width, (units - 1) * form.width);
}

void AppendWideAsUtf8(std::string_view units, WideForm form, std::string& out) {
  // Written in place into room for the longest form, then cut to what was
  // written: a unit of UTF-16 gives at most 3 bytes (a pair 4 for its two),
  // one of UTF-32 at most 4.
  const size_t n = units.size();
  const size_t start = out.size();
  out.resize(start + n / form.width * (form.width == 2 ? 3 : 4));
  char* end = out.data() + start;
  for (size_t at = 0; at < n; at += form.width) {
    char32_t code = WideUnit(units, at, form);
    if (form.width == 2 && IsHighSurrogate(code) && at + 2 < n) {
      const char32_t low = WideUnit(units, at + 2, form);
      if (IsLowSurrogate(low)) {
        code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
        at += 2;
      }
    }
    if ((code >= 0xD800 && code < 0xE000) || code > 0x10FFFF) code = 0xFFFD;
    end += EncodeUtf8(code, end);
  }
  out.resize(static_cast<size_t>(end - out.data()));
}

size_t WideCharacters(std::string_view units, WideForm form) {
  size_t characters = units.size() / form.width;
  if (form.width != 2) return characters;
  // A low surrogate after a high one is the second half of one character.
  bool afterHigh = false;
  for (size_t at = 0; at < units.size(); at += 2) {
    const char32_t unit = WideUnit(units, at, form);
    if (afterHigh && IsLowSurrogate(unit)) {
      --characters;
      afterHigh = false;
    } else {
      afterHigh = IsHighSurrogate(unit);
    }
  }
  return characters;
}

void AppendWideUnit(char32_t code, WideForm form, std::string& out) {
  const auto put = [&out, form](char32_t unit) {
    for (size_t k = 0; k < form.width; ++k) {
      const size_t shift = 8 * (form.bigEndian ? form.width - 1 - k : k);
      out += static_cast<char>((unit >> shift) & 0xFF);
    }
  };
  if (form.width == 2 && code >= 0x10000) {
    put(0xD800 + ((code - 0x10000) >> 10));
    put(0xDC00 + ((code - 0x10000) & 0x3FF));
  } else {
    put(code);
  }
}

}  // namespace vega
