#ifndef UI_TEXT_H
#define UI_TEXT_H

#include <QString>
#include <string>

#include "core/locale_separators.h"

// Cells and report texts are Windows-1251 bytes in the core; the windows
// show QStrings. A character the code page cannot hold becomes "?".
QString FromCp1251(const std::string& bytes);
std::string ToCp1251(const QString& text);

// The user's separators, read once at start-up right after QApplication has
// set the C locale from the environment (the numeric locale is then put back
// to "C" and the decimal separator handed to the number-text module).
void InitLocaleSeparators();
const vega::LocaleSeparators& LocaleSeparators();

#endif
