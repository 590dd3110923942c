#ifndef UI_CLIPBOARD_FORMATS_H
#define UI_CLIPBOARD_FORMATS_H

#include <QString>

#include "core/text_block.h"

class QMimeData;

// Cells (Windows-1251) as spreadsheets take them: tab-separated text, and an
// HTML table that they paste as cells without their text-import dialog.
QMimeData* CellsMimeData(const vega::TextBlock& block);
// A text laid out in columns by blanks and tabs: the plain text, and HTML
// preformatted text in a monospaced font with the tabs kept, which word
// processors paste with the columns in line.
QMimeData* PreformattedMimeData(const QString& text);

#endif
