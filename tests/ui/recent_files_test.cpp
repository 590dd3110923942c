// The recent files of the "Файл" menu: the tables opened or saved last,
// newest first, kept from one run to the next in the test's own settings
// folder, a missing one taken off the list when chosen.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "core/document.h"
#include "tests/ui/app_fixture.h"
#include "ui/hint_router.h"
#include "ui/main_window.h"
#include "ui/recent_files.h"
#include "ui/text.h"

namespace {

// A 3 x 3 table file whose cell (1, 1) is `value`.
QByteArray TableBytes(int value) {
  return "3\r\n3\r\nt/Y\r\n1\r\n2\r\nA\r\n" + QByteArray::number(value) + "\r\n6\r\nB\r\n7\r\n8\r\n";
}

QStringList Texts(const QList<QAction*>& items) {
  QStringList texts;
  for (const QAction* item : items) texts << item->text();
  return texts;
}

QStringList LongHints(const QList<QAction*>& items) {
  QStringList hints;
  for (const QAction* item : items) hints << LongHint(item->property(kHintProperty).toString());
  return hints;
}

}  // namespace

class RecentFilesTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void listKeptAcrossRuns();
  void newestFirstAtMostEight();
  void refusedFileIsNotListed();
  void missingFileIsTakenOff();
  void placeInTheFileMenu();

 private:
  void start();
  void open(const QString& path);
  QList<QAction*> items() const { return Form1->RecentFiles1()->Items(); }
  QString file(const QString& name, int value = 5) { return WriteFile(dir_.path(), name, TableBytes(value)); }

  std::unique_ptr<AppFixture> app_;
  QTemporaryDir dir_;
};

void RecentFilesTest::init() {
  QSettings(QStringLiteral("ВЕГА"), QStringLiteral("ВЕГА")).clear();
}

void RecentFilesTest::cleanup() {
  app_.reset();
  for (const QString& name : QDir(dir_.path()).entryList(QDir::Files)) QFile::remove(dir_.filePath(name));
}

void RecentFilesTest::start() {
  app_ = std::make_unique<AppFixture>();
  app_->Start(PressOk);
}

void RecentFilesTest::open(const QString& path) {
  app_->seam.answers = {path};
  Form1->Ropen->trigger();
}

// Opened, saved, opened, in one run; in the next the list is there, and an
// item opens its file as the open command would.
void RecentFilesTest::listKeptAcrossRuns() {
  // "&" is a letter of the name, not an access key; "|" does not cut the hint.
  const QString first = file(QStringLiteral("R&D|1.tdt"), 11);
  const QString saved = dir_.filePath(QStringLiteral("выпуск.csv"));
  const QString last = file(QStringLiteral("last.tdt"), 33);
  start();
  open(first);
  app_->seam.answers = {saved};
  Form1->RsaveAs->trigger();
  open(last);
  QVERIFY(app_->seam.messages.isEmpty());
  const QStringList texts = {"&1 last.tdt", "&2 выпуск.csv", "&3 R&&D|1.tdt"};
  const QStringList hints = {QDir::toNativeSeparators(last), QDir::toNativeSeparators(saved),
                             QDir::toNativeSeparators(first)};
  QCOMPARE(Texts(items()), texts);
  QCOMPARE(LongHints(items()), hints);
  app_.reset();

  const QString settingsFile =
      QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/ВЕГА/ВЕГА.conf");
  QVERIFY2(QFileInfo::exists(settingsFile), qPrintable(settingsFile));
  start();
  QCOMPARE(Texts(items()), texts);
  QCOMPARE(LongHints(items()), hints);

  items()[2]->trigger();

  QVERIFY(app_->seam.messages.isEmpty());
  QVERIFY(app_->seam.dialogs.isEmpty());
  QCOMPARE(FromCp1251(app_->document().Table().Cell(1, 1)), QStringLiteral("11"));
  QCOMPARE(QFile::decodeName(QByteArray::fromStdString(app_->document().FileName())), first);
  // As the open command: one step to undo.
  QVERIFY(Form1->Rundo->isEnabled());
  QCOMPARE(Texts(items()), (QStringList{"&1 R&&D|1.tdt", "&2 last.tdt", "&3 выпуск.csv"}));
}

void RecentFilesTest::newestFirstAtMostEight() {
  start();
  QStringList paths;
  for (int i = 1; i <= 10; ++i) paths << file(QStringLiteral("t%1.tdt").arg(i), i);
  for (const QString& path : paths) open(path);
  // Opened again, a file moves to the front and is listed once.
  open(paths[4]);

  const QStringList expected = {"&1 t5.tdt", "&2 t10.tdt", "&3 t9.tdt", "&4 t8.tdt",
                                "&5 t7.tdt", "&6 t6.tdt",  "&7 t4.tdt", "&8 t3.tdt"};
  QCOMPARE(Texts(items()), expected);
  QCOMPARE(RecentFiles::Files().size(), kMaxRecentFiles);
}

void RecentFilesTest::refusedFileIsNotListed() {
  start();
  const QString good = file(QStringLiteral("good.tdt"));
  const QString bad = WriteFile(dir_.path(), QStringLiteral("bad.tdt"), "abc\r\n");
  open(good);
  open(bad);
  QCOMPARE(app_->seam.messages.size(), 1);
  QCOMPARE(Texts(items()), QStringList{"&1 good.tdt"});
}

// Chosen after its file went: a warning, the item gone, the table kept.
void RecentFilesTest::missingFileIsTakenOff() {
  start();
  const QString kept = file(QStringLiteral("kept.tdt"), 7);
  const QString gone = file(QStringLiteral("gone.tdt"), 9);
  open(kept);
  open(gone);
  open(kept);
  QVERIFY(QFile::remove(gone));
  const vega::Document& d = app_->document();
  QCOMPARE(Texts(items()), (QStringList{"&1 kept.tdt", "&2 gone.tdt"}));

  items()[1]->trigger();

  QCOMPARE(app_->seam.messages.size(), 1);
  QCOMPARE(app_->seam.messages[0].text,
           QStringLiteral("Файл %1 не найден. Он удалён из списка последних файлов.").arg(QDir::toNativeSeparators(gone)));
  QCOMPARE(app_->seam.messages[0].caption, QStringLiteral("ВЕГА"));
  QCOMPARE(app_->seam.messages[0].icon, QMessageBox::Warning);
  QCOMPARE(Texts(items()), QStringList{"&1 kept.tdt"});
  QCOMPARE(RecentFiles::Files(), QStringList{kept});
  QCOMPARE(FromCp1251(d.Table().Cell(1, 1)), QStringLiteral("7"));
}

// After a separator of their own, just before the separator before
// "Выход"; without any, no separator of theirs shows.
void RecentFilesTest::placeInTheFileMenu() {
  start();
  const auto visible = [] {
    QList<QAction*> actions;
    for (QAction* action : Form1->N1->actions()) {
      if (action->isVisible()) actions << action;
    }
    return actions;
  };
  QList<QAction*> menu = visible();
  QCOMPARE(menu.last(), Form1->Rexit);
  QVERIFY(menu[menu.size() - 2]->isSeparator());
  QVERIFY(!menu[menu.size() - 3]->isSeparator());

  open(file(QStringLiteral("a.tdt")));
  open(file(QStringLiteral("b.tdt")));
  menu = visible();
  const qsizetype exit = menu.indexOf(Form1->Rexit);
  QVERIFY(menu[exit - 1]->isSeparator());
  QCOMPARE(menu.mid(exit - 3, 2), items());
  QVERIFY(menu[exit - 4]->isSeparator());
  QVERIFY(!menu[exit - 5]->isSeparator());
}

QTEST_MAIN(RecentFilesTest)
#include "recent_files_test.moc"
