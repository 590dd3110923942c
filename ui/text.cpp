#include "ui/text.h"

#include "core/cp1251.h"
#include "core/number_text.h"

namespace {
vega::LocaleSeparators g_separators;
}

QString FromCp1251(const std::string& bytes) { return QString::fromStdString(vega::Cp1251ToUtf8(bytes)); }

std::string ToCp1251(const QString& text) { return vega::Utf8ToCp1251(text.toStdString()); }

void InitLocaleSeparators() {
  g_separators = vega::ReadLocaleSeparators();
  vega::SetDecimalSeparator(g_separators.decimal);
}

const vega::LocaleSeparators& LocaleSeparators() { return g_separators; }
