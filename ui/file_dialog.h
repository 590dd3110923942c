#ifndef UI_FILE_DIALOG_H
#define UI_FILE_DIALOG_H

#include <QString>
#include <QStringList>

class QFileDialog;
class QWidget;

// The filter of CSV files, in every dialog that reads or writes them.
inline const QString kCsvFilter = QStringLiteral("Файлы CSV (*.csv)");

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

enum class FileDialogMode { kOpen, kSave };

// A file dialog of the program, built on the first call of Get(): building
// one decodes its icons, and the five built with their windows took more
// than half of the start-up, where most runs open few or none. Every dialog
// is Qt's own, not the desktop's, so that it looks and behaves the same
// everywhere. A save dialog asks before it replaces a file, and gives a name
// typed without a suffix the suffix of the selected filter (of its first
// pattern); the dialog itself swaps a typed suffix when the filter changes.
// The first filter is selected at first. The dialog is a child of `parent`.
class LazyFileDialog {
 public:
  LazyFileDialog(QWidget* parent, QString title, FileDialogMode mode, QStringList filters);
  LazyFileDialog(const LazyFileDialog&) = delete;
  LazyFileDialog& operator=(const LazyFileDialog&) = delete;

  QFileDialog* Get();

 private:
  QWidget* parent_;
  QString title_;
  FileDialogMode mode_;
  QStringList filters_;
  QFileDialog* dialog_ = nullptr;
};

// Runs a file dialog through the seam, started in the recent folder with
// the file name of `name` proposed (none when empty) and, when `filter` is
// given, under that filter: the chosen file's full name, whose folder
// becomes the recent one, or an empty text when the user cancelled.
QString ChooseFile(QFileDialog& dialog, RecentFolder& recent, const QString& name,
                   const QString& filter = QString());

#endif
