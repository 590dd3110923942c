#ifndef UI_TEXT_H
#define UI_TEXT_H

#include <QString>
#include <string>

// Cells and report texts are Windows-1251 bytes in the core; the windows
// show QStrings. A character the code page cannot hold becomes "?".
QString FromCp1251(const std::string& bytes);
std::string ToCp1251(const QString& text);

#endif
