#ifndef UI_FILE_DIALOG_H
#define UI_FILE_DIALOG_H

#include <QString>

class QFileDialog;

// Where every file dialog of the run starts: the folder of the file last
// opened or saved in this run, whichever window did it; before any, the
// user's home folder, never the program's current folder (read-only when
// the desktop starts the program in its data folder).
class RecentFolder {
 public:
  QString Folder() const;
  // A file was chosen, opened or saved.
  void Note(const QString& fileName);

 private:
  QString folder_;
};

// Runs a prepared file dialog through the seam, started in the recent folder
// with the file name of `name` proposed (none when empty): the chosen file's
// full name, whose folder becomes the recent one, or an empty text when the
// user cancelled.
QString ChooseFile(QFileDialog& dialog, RecentFolder& recent, const QString& name);

#endif
