#ifndef UI_TEXT_H
#define UI_TEXT_H

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/progress.h"

// Cells and report texts are Windows-1251 bytes in the core; the windows
// show QStrings. A character the code page cannot hold becomes "?".
QString FromCp1251(std::string_view bytes);
// Appends the bytes' characters to a text, within its reserved room when it
// has enough.
void AppendCp1251(QString& text, std::string_view bytes);
std::string ToCp1251(const QString& text);
// The text's own UTF-16 code units, for the core to read without a copy.
std::u16string_view Utf16(const QString& text);
// The size of the UTF-8 of UTF-16 text, and that UTF-8 in room made for
// `size` bytes: each a pass over the text, a piece at a time, told to the
// meter, so that a text of hundreds of megabytes keeps the windows painted.
std::uint64_t Utf8Size(std::u16string_view text, vega::ProgressMeter& meter);
QByteArray ToUtf8(std::u16string_view text, std::uint64_t size, vega::ProgressMeter& meter);

#endif
