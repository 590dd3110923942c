#include "ui/file_dialog.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

#include "ui/seam.h"

QString RecentFolder::Folder() const { return folder_.isEmpty() ? QDir::homePath() : folder_; }

void RecentFolder::Note(const QString& fileName) { folder_ = QFileInfo(fileName).absolutePath(); }

QString ChooseFile(QFileDialog& dialog, RecentFolder& recent, const QString& name) {
  dialog.setDirectory(recent.Folder());
  if (!name.isEmpty()) dialog.selectFile(QFileInfo(name).fileName());
  const QString fileName = Seam().RunFileDialog(dialog);
  // Qt's dialog leaves its file-name completer's list open when Enter
  // accepts a typed name; left open, that list would swallow the next key,
  // a command's shortcut included.
  for (const QCompleter* completer : dialog.findChildren<QCompleter*>()) completer->popup()->hide();
  if (!fileName.isEmpty()) recent.Note(fileName);
  return fileName;
}
