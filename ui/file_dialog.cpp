#include "ui/file_dialog.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <utility>

#include "ui/seam.h"

namespace {

// The suffix of a filter's first pattern: "tdt" for "Файлы данных (*.tdt *.csv)".
QString FilterSuffix(const QString& filter) {
  const QLatin1String opening("(*.");
  const qsizetype start = filter.indexOf(opening);
  if (start < 0) return QString();
  const qsizetype from = start + opening.size();
  qsizetype end = from;
  while (end < filter.size() && filter[end] != QLatin1Char(' ') && filter[end] != QLatin1Char(')')) ++end;
  return filter.mid(from, end - from);
}

void UseFilterSuffix(QFileDialog& dialog, const QString& filter) {
  if (dialog.acceptMode() == QFileDialog::AcceptSave) dialog.setDefaultSuffix(FilterSuffix(filter));
}

}  // namespace

QString RecentFolder::Folder() const { return folder_.isEmpty() ? QDir::homePath() : folder_; }

void RecentFolder::Note(const QString& fileName) { folder_ = QFileInfo(fileName).absolutePath(); }

LazyFileDialog::LazyFileDialog(QWidget* parent, QString title, FileDialogMode mode, QStringList filters)
    : parent_(parent), title_(std::move(title)), mode_(mode), filters_(std::move(filters)) {}

QFileDialog* LazyFileDialog::Get() {
  if (dialog_ != nullptr) return dialog_;
  dialog_ = new QFileDialog(parent_, title_);
  dialog_->setOption(QFileDialog::DontUseNativeDialog);
  dialog_->setAcceptMode(mode_ == FileDialogMode::kSave ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog_->setFileMode(QFileDialog::AnyFile);
  dialog_->setNameFilters(filters_);
  // The user's choice of a filter; ChooseFile's selection sends no signal
  // and applies the suffix itself.
  QFileDialog* dialog = dialog_;
  QObject::connect(dialog, &QFileDialog::filterSelected, dialog,
                   [dialog](const QString& filter) { UseFilterSuffix(*dialog, filter); });
  if (!filters_.isEmpty()) UseFilterSuffix(*dialog, filters_.constFirst());
  return dialog_;
}

QString ChooseFile(QFileDialog& dialog, RecentFolder& recent, const QString& name, const QString& filter) {
  if (!filter.isEmpty()) {
    dialog.selectNameFilter(filter);
    UseFilterSuffix(dialog, filter);
  }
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
