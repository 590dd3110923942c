#include "ui/file_dialog.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QFileDialog>

#include "ui/seam.h"

QString ChooseFile(QFileDialog& dialog) {
  const QString fileName = Seam().RunFileDialog(dialog);
  // Qt's dialog leaves its file-name completer's list open when Enter
  // accepts a typed name; left open, that list would swallow the next key,
  // a command's shortcut included.
  for (const QCompleter* completer : dialog.findChildren<QCompleter*>()) completer->popup()->hide();
  return fileName;
}
