/*
 * Converts between Windows-1251 bytes and QStrings. Decoding runs through AppendCp1251, which
 * looks characters up in a table built once on first use; encoding goes by way of UTF-8.
 */
#include "ui/text.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "core/cp1251.h"

QString FromCp1251(std::string_view bytes) {
  QString text;
  AppendCp1251(text, bytes);
  return text;
}

namespace {

// The code page's 256 characters, each in the basic plane.
const std::array<char16_t, 256>& Cp1251Characters() {
  static const std::array<char16_t, 256> characters = [] {
    std::array<char16_t, 256> table{};
    for (size_t byte = 0; byte < table.size(); ++byte) {
      table[byte] = static_cast<char16_t>(vega::Cp1251ToUnicode(static_cast<unsigned char>(byte)));
    }
    return table;
  }();
  return characters;
}

}  // namespace

void AppendCp1251(QString& text, std::string_view bytes) {
  // One QChar a byte. A report is nearly all ASCII: eight such bytes are
  // widened at once, the rest looked up.
  constexpr std::uint64_t kHighBits = 0x8080808080808080u;
  const std::array<char16_t, 256>& characters = Cp1251Characters();
  const qsizetype start = text.size();
  // Sized once, as each byte gives one char16_t. `out` is taken afterwards because resizing may
  // move the buffer.
  text.resize(start + static_cast<qsizetype>(bytes.size()));
  auto* out = reinterpret_cast<char16_t*>(text.data() + start);
  size_t i = 0;
  // For 19 bytes this loop takes two blocks and the last one the remaining 3. A single byte of
  // 0x80 or above sends its whole block through the table.
  for (; i + 8 <= bytes.size(); i += 8) {
    std::uint64_t eight;
    std::memcpy(&eight, bytes.data() + i, sizeof eight);
    if ((eight & kHighBits) == 0) {
      for (size_t k = 0; k < 8; ++k) out[i + k] = static_cast<char16_t>(static_cast<unsigned char>(bytes[i + k]));
    } else {
      for (size_t k = 0; k < 8; ++k) out[i + k] = characters[static_cast<unsigned char>(bytes[i + k])];
    }
  }
  for (; i < bytes.size(); ++i) out[i] = characters[static_cast<unsigned char>(bytes[i])];
}

std::string ToCp1251(const QString& text) { return vega::Utf8ToCp1251(text.toStdString()); }

// The view owns nothing: it holds only while `text` lives unchanged.
std::u16string_view Utf16(const QString& text) {
  return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<size_t>(text.size())};
}
