/*
 * Converts between the core's Windows-1251 bytes, Qt's strings and UTF-8. Single cells are
 * converted in one go; long UTF-16 texts are measured and encoded in pieces, with progress told to
 * a meter after each piece. Utf8Size gives the size that ToUtf8 takes for its buffer.
 */
#include "ui/text.h"

#include <QStringView>
#include <algorithm>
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
  // Built at the first call and kept, so that later conversions only index it.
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
  text.resize(start + static_cast<qsizetype>(bytes.size()));
  // Taken after the resize, which may move the text's buffer.
  auto* out = reinterpret_cast<char16_t*>(text.data() + start);
  size_t i = 0;
  for (; i + 8 <= bytes.size(); i += 8) {
    std::uint64_t eight;
    // Copied because the bytes need not be aligned for a 64-bit read. A byte of 0x80 or more has
    // its top bit set, so one such byte sends all eight to the table.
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

std::u16string_view Utf16(const QString& text) {
  // The view points into the string's own buffer: the string must outlive it and stay unchanged
  // meanwhile.
  return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<size_t>(text.size())};
}

namespace {

// Pieces of UTF-16 text that never part a surrogate pair, each told to the
// meter once it is done.
template <typename Piece>
void ForEachPiece(std::u16string_view text, vega::ProgressMeter& meter, Piece piece) {
  meter.NextPass();
  size_t at = 0;
  while (at < text.size()) {
    size_t units = std::min<size_t>(vega::ProgressMeter::kTick, text.size() - at);
    const char16_t last = text[at + units - 1];
    // A piece that would end on a high surrogate takes one more unit, so it may be kTick + 1 long.
    // Encoded apart, the two halves would not give the character's UTF-8.
    if (at + units < text.size() && last >= 0xD800 && last < 0xDC00) ++units;
    piece(text.substr(at, units));
    at += units;
    meter.At(at);
  }
}

}  // namespace

std::uint64_t Utf8Size(std::u16string_view text, vega::ProgressMeter& meter) {
  std::uint64_t size = 0;
  ForEachPiece(text, meter, [&size](std::u16string_view piece) { size += vega::Utf8Size(piece); });
  return size;
}

QByteArray ToUtf8(std::u16string_view text, std::uint64_t size, vega::ProgressMeter& meter) {
  QByteArray utf8;
  // An exact size spares the array from growing, and so from copying what is already written.
  utf8.reserve(static_cast<qsizetype>(size));
  ForEachPiece(text, meter, [&utf8](std::u16string_view piece) {
    utf8 += QStringView(piece.data(), static_cast<qsizetype>(piece.size())).toUtf8();
  });
  return utf8;
}
