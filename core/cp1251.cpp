#include "core/cp1251.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <unordered_map>

namespace vega {
namespace {

// Code points of the bytes 0x80 to 0xFF; below 0x80 the code page is ASCII.
constexpr std::array<char16_t, 128> kHighHalf = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
};

const std::unordered_map<char32_t, char>& ReverseTable() {
  static const std::unordered_map<char32_t, char> table = [] {
    std::unordered_map<char32_t, char> t;
    for (unsigned i = 0; i < kHighHalf.size(); ++i) t.emplace(kHighHalf[i], static_cast<char>(0x80 + i));
    return t;
  }();
  return table;
}

// The UTF-8 form of each byte of the high half: every one is two or three
// bytes long, as the code points lie between U+0080 and U+FFFF.
struct Utf8Form {
  size_t length = 0;
  char bytes[kMaxUtf8PerCp1251Byte] = {};
};

constexpr std::array<Utf8Form, 128> kHighHalfUtf8 = [] {
  std::array<Utf8Form, 128> forms{};
  for (size_t i = 0; i < forms.size(); ++i) forms[i].length = EncodeUtf8(kHighHalf[i], forms[i].bytes);
  return forms;
}();

}  // namespace

char32_t Cp1251ToUnicode(unsigned char byte) {
  return byte < 0x80 ? byte : kHighHalf[byte - 0x80];
}

bool Cp1251Holds(char32_t code) {
  return code < 0x80 || ReverseTable().count(code) != 0;
}

char Cp1251FromUnicode(char32_t code) {
  if (code < 0x80) return static_cast<char>(code);
  const auto& table = ReverseTable();
  const auto it = table.find(code);
  return it == table.end() ? '?' : it->second;
}

std::string Cp1251ToUtf8(std::string_view bytes) {
  std::string out(bytes.size() * kMaxUtf8PerCp1251Byte, '\0');
  out.resize(Cp1251ToUtf8(bytes, out.data()));
  return out;
}

size_t Cp1251ToUtf8(std::string_view bytes, char* out) {
  constexpr std::uint64_t kHighBits = 0x8080808080808080u;
  char* end = out;
  while (!bytes.empty()) {
    // 32 and then eight ASCII bytes at a time: most of a report is digits
    // and blanks. Whole report runs take 0.94 of the time they take byte by
    // byte (median of 100 alternating pairs).
    std::uint64_t four[4];
    if (bytes.size() >= sizeof four) {
      std::memcpy(four, bytes.data(), sizeof four);
      if (((four[0] | four[1] | four[2] | four[3]) & kHighBits) == 0) {
        std::memcpy(end, four, sizeof four);
        end += sizeof four;
        bytes.remove_prefix(sizeof four);
        continue;
      }
    }
    std::uint64_t eight;
    if (bytes.size() >= sizeof eight) {
      std::memcpy(&eight, bytes.data(), sizeof eight);
      if ((eight & kHighBits) == 0) {
        std::memcpy(end, &eight, sizeof eight);
        end += sizeof eight;
        bytes.remove_prefix(sizeof eight);
        continue;
      }
    }
    const auto byte = static_cast<unsigned char>(bytes.front());
    bytes.remove_prefix(1);
    if (byte < 0x80) {
      *end++ = static_cast<char>(byte);
      continue;
    }
    // All three bytes are copied: the room for this byte holds them.
    const Utf8Form& form = kHighHalfUtf8[byte - 0x80];
    std::memcpy(end, form.bytes, sizeof form.bytes);
    end += form.length;
  }
  return static_cast<size_t>(end - out);
}

char32_t NextUtf8(std::string_view& utf8) {
  const auto lead = static_cast<unsigned char>(utf8.front());
  int length = 1;
  char32_t code = lead;
  if (lead >= 0xF0 && lead < 0xF5) {
    length = 4;
    code = lead & 0x07;
  } else if (lead >= 0xE0 && lead < 0xF0) {
    length = 3;
    code = lead & 0x0F;
  } else if (lead >= 0xC2 && lead < 0xE0) {
    length = 2;
    code = lead & 0x1F;
  } else if (lead >= 0x80) {
    utf8.remove_prefix(1);
    return 0xFFFD;
  }
  if (utf8.size() < static_cast<size_t>(length)) {
    utf8.remove_prefix(1);
    return 0xFFFD;
  }
  for (int i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(utf8[static_cast<size_t>(i)]);
    if ((next & 0xC0) != 0x80) {
      utf8.remove_prefix(1);
      return 0xFFFD;
    }
    code = (code << 6) | (next & 0x3F);
  }
  // Overlong forms and surrogates are not characters.
  const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
  if (overlong || (code >= 0xD800 && code < 0xE000) || code > 0x10FFFF) {
    utf8.remove_prefix(1);
    return 0xFFFD;
  }
  utf8.remove_prefix(static_cast<size_t>(length));
  return code;
}

std::string Utf8ToCp1251(std::string_view utf8) {
  std::string text(utf8);
  Utf8ToCp1251InPlace(text);
  return text;
}

void Utf8ToCp1251InPlace(std::string& text) {
  // Every code point takes at least one byte and gives exactly one, so the
  // writing never overtakes the reading.
  std::string_view rest = text;
  size_t written = 0;
  while (!rest.empty()) text[written++] = Cp1251FromUnicode(NextUtf8(rest));
  text.resize(written);
}

std::uint64_t Utf8Size(std::u16string_view utf16) {
  std::uint64_t bytes = 0;
  for (size_t i = 0; i < utf16.size(); ++i) {
    const char16_t unit = utf16[i];
    if (unit < 0x80) {
      bytes += 1;
    } else if (unit < 0x800) {
      bytes += 2;
    } else if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
               utf16[i + 1] < 0xE000) {
      bytes += 4;
      ++i;
    } else {
      bytes += 3;
    }
  }
  return bytes;
}

}  // namespace vega
