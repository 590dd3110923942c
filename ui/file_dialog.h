#ifndef UI_FILE_DIALOG_H
#define UI_FILE_DIALOG_H

#include <QString>

class QFileDialog;

// Runs a prepared file dialog through the seam: the chosen file's full
// name, or an empty text when the user cancelled.
QString ChooseFile(QFileDialog& dialog);

#endif
