#ifndef UI_TEXT_H
#define UI_TEXT_H

#include <QString>
#include <string>
#include <string_view>

// Cells and report texts are Windows-1251 bytes in the core; the windows
// show QStrings. A character the code page cannot hold becomes "?".
QString FromCp1251(std::string_view bytes);
// Appends the bytes' characters to a text, within its reserved room when it
// has enough.
void AppendCp1251(QString& text, std::string_view bytes);
std::string ToCp1251(const QString& text);
// The text's own UTF-16 code units, for the core to read without a copy.
std::u16string_view Utf16(const QString& text);

#endif
