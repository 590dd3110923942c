#include "ui/recent_files.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QSettings>
#include <utility>

#include "ui/error_display.h"
#include "ui/hint_router.h"
#include "ui/seam.h"

namespace {

// The settings file: the program's name twice, never the application's
// organisation name, which would move the recovery copies' folder.
const QString kSettingsOwner = QStringLiteral("ВЕГА");
const QString kSettingsName = QStringLiteral("ВЕГА");
const QString kFilesKey = QStringLiteral("recentFiles");

const QString kItemText = QStringLiteral("&%1 %2");
const QString kMissingFile = QStringLiteral("Файл %1 не найден. Он удалён из списка последних файлов.");

}  // namespace

RecentFiles::RecentFiles(QMenu* menu, QAction* last, QWidget* window)
    : QObject(menu), menu_(menu), anchor_(last), window_(window) {
  const QList<QAction*> actions = menu->actions();
  const qsizetype at = actions.indexOf(last);
  if (at > 0 && actions[at - 1]->isSeparator()) anchor_ = actions[at - 1];
  separator_ = menu->insertSeparator(anchor_);
  connect(menu, &QMenu::aboutToShow, this, &RecentFiles::rebuild);
  rebuild();
}

void RecentFiles::Add(const QString& fileName) {
  const QString path = QFileInfo(fileName).absoluteFilePath();
  QStringList files = Files();
  files.removeAll(path);
  files.prepend(path);
  Keep(files);
  rebuild();
}

QStringList RecentFiles::Files() {
  const QSettings settings(kSettingsOwner, kSettingsName);
  QStringList files;
  // A hand-edited file may hold anything: what is not a name is skipped.
  for (const QString& file : settings.value(kFilesKey).toStringList()) {
    if (!file.isEmpty() && !files.contains(file)) files.append(file);
    if (files.size() == kMaxRecentFiles) break;
  }
  return files;
}

void RecentFiles::Keep(const QStringList& files) {
  QSettings settings(kSettingsOwner, kSettingsName);
  settings.setValue(kFilesKey, files.mid(0, kMaxRecentFiles));
}

void RecentFiles::rebuild() {
  // Later: the item chosen is still sending its signal.
  for (QAction* item : std::as_const(items_)) {
    menu_->removeAction(item);
    item->deleteLater();
  }
  items_.clear();
  const QStringList files = Files();
  for (qsizetype i = 0; i < files.size(); ++i) {
    const QString& path = files[i];
    // "&" in a name is a letter, not an access key.
    QString name = QFileInfo(path).fileName();
    name.replace(QLatin1Char('&'), QStringLiteral("&&"));
    auto* item = new QAction(kItemText.arg(i + 1).arg(name), menu_);
    // No short part: "|" may be in the name.
    SetHint(item, QLatin1Char('|') + QDir::toNativeSeparators(path));
    connect(item, &QAction::triggered, this, [this, path] { choose(path); });
    menu_->insertAction(anchor_, item);
    items_.append(item);
  }
  separator_->setVisible(!items_.isEmpty());
}

void RecentFiles::choose(QString fileName) {
  if (QFileInfo::exists(fileName)) {
    emit openRequested(fileName);
    return;
  }
  QStringList files = Files();
  files.removeAll(fileName);
  Keep(files);
  rebuild();
  Seam().ShowMessage(window_, kMissingFile.arg(QDir::toNativeSeparators(fileName)), kApplicationTitle,
                     QMessageBox::Warning);
}
