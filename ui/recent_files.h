#ifndef UI_RECENT_FILES_H
#define UI_RECENT_FILES_H

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class QAction;
class QMenu;
class QWidget;

// How many tables the list keeps.
inline constexpr int kMaxRecentFiles = 8;

// The tables opened or saved last, newest first, as items of a menu
// ("&1 name", the full name as the long hint). The list is the one setting
// the program keeps between runs: `QSettings("ВЕГА", "ВЕГА")`, that is
// `~/.config/ВЕГА/ВЕГА.conf`; it is read again whenever the menu opens, so
// that a second running copy's tables show too. Choosing an item asks the
// owner to open the file, or, when it no longer exists, takes it off the
// list and says so.
class RecentFiles : public QObject {
  Q_OBJECT

 public:
  // The items go into `menu` after a separator of their own, just before
  // the separator that precedes `last` (or before `last` when none does).
  // Messages come over `window`.
  RecentFiles(QMenu* menu, QAction* last, QWidget* window);

  // A table was opened or saved: it leads the list.
  void Add(const QString& fileName);
  // The list as kept, newest first: full names.
  static QStringList Files();
  // The menu's items, in the list's order.
  const QList<QAction*>& Items() const { return items_; }

 signals:
  // An item was chosen whose file exists.
  void openRequested(const QString& fileName);

 private:
  static void Keep(const QStringList& files);
  void rebuild();
  // By value: the item that names the file goes from the menu meanwhile.
  void choose(QString fileName);

  QMenu* menu_;
  QAction* anchor_;
  QAction* separator_;
  QWidget* window_;
  QList<QAction*> items_;

  Q_DISABLE_COPY(RecentFiles)
};

#endif
