#include "ui/text.h"

#include "core/cp1251.h"

QString FromCp1251(std::string_view bytes) {
  QString text;
  AppendCp1251(text, bytes);
  return text;
}

void AppendCp1251(QString& text, std::string_view bytes) {
  // Every character of the code page lies in the basic plane: one QChar a byte.
  const qsizetype start = text.size();
  text.resize(start + static_cast<qsizetype>(bytes.size()));
  QChar* out = text.data() + start;
  for (const char b : bytes) {
    const auto byte = static_cast<unsigned char>(b);
    *out++ = QChar(static_cast<char16_t>(byte < 0x80 ? byte : vega::Cp1251ToUnicode(byte)));
  }
}

std::string ToCp1251(const QString& text) { return vega::Utf8ToCp1251(text.toStdString()); }
