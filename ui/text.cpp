#include "ui/text.h"

#include "core/cp1251.h"

QString FromCp1251(const std::string& bytes) {
  // Every character of the code page lies in the basic plane: one QChar a byte.
  QString text(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
  QChar* out = text.data();
  for (const char b : bytes) *out++ = QChar(static_cast<char16_t>(vega::Cp1251ToUnicode(static_cast<unsigned char>(b))));
  return text;
}

std::string ToCp1251(const QString& text) { return vega::Utf8ToCp1251(text.toStdString()); }
