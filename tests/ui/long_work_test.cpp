// Long work through the real commands: Отмена of an open, a save and
// "Вставить таблицу" leaves everything as it was; the progress dialog comes
// after its delay with its texts; input to the windows is blocked from the
// start while their other events go on; the end on a signal waits for the
// work to unwind.
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QUndoStack>
#include <QtTest>
#include <functional>
#include <memory>

#include "core/document.h"
#include "core/limits.h"
#include "core/table_file.h"
#include "tests/ui/app_fixture.h"
#include "ui/data_grid.h"
#include "ui/long_work.h"
#include "ui/main_window.h"
#include "ui/report_window.h"
#include "ui/table_history.h"
#include "ui/text.h"

namespace {

// What the user sees of the progress dialog when Отмена is pressed.
struct DialogSeen {
  bool pressed = false;
  QString caption;
  QString label;
  QString button;
  int value = 0;
};

// Presses Отмена once the dialog's bar has passed `permille` of its way;
// `seen` says whether it was, and what the dialog showed.
void CancelWhenPast(int permille, std::shared_ptr<DialogSeen> seen) {
  QTimer::singleShot(0, qApp, [permille, seen] {
    auto* dialog = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr || dialog->value() < permille * dialog->maximum() / 1000) {
      // Until the work ends without the moment coming.
      if (LongWorkUnderWay()) CancelWhenPast(permille, seen);
      return;
    }
    seen->pressed = true;
    seen->caption = dialog->windowTitle();
    seen->label = dialog->labelText();
    seen->value = dialog->value();
    auto* button = dialog->findChild<QPushButton*>();
    seen->button = button != nullptr ? button->text() : QString();
    if (button != nullptr) QTest::mouseClick(button, Qt::LeftButton);
  });
}

// Everything a cancelled command must leave: the table and its frame, the
// current file, the changed state and the history.
QStringList State(const vega::Document& document, const QUndoStack& history) {
  return TableState(document) << QStringLiteral("file %1 changed %2 steps %3 at %4")
                                     .arg(QString::fromStdString(document.FileName()))
                                     .arg(document.IsChanged())
                                     .arg(history.count())
                                     .arg(history.index());
}

QByteArray FileBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The largest shape in CSV, numbers of 200 digits: about 6 MB, long enough
// to read and to write that the bar moves many times.
QByteArray LargeCsv() {
  const QByteArray decimals(196, '5');
  QByteArray text = "t";
  for (int c = 1; c <= vega::kMaxSeriesCount; ++c) text += ";Y" + QByteArray::number(c);
  text += "\r\n";
  for (int r = 1; r <= vega::kMaxDataRows; ++r) {
    text += QByteArray::number(r);
    for (int c = 1; c <= vega::kMaxSeriesCount; ++c) text += ";" + QByteArray::number(100 + c) + "," + decimals;
    text += "\r\n";
  }
  return text;
}

enum class Command { kOpen, kOpenCsv, kPasteTable, kSave, kSaveAsCsv };

// Stands in for the desktop's session manager, which only Qt can make.
struct FakeSessionManager {
  bool cancelled = false;
  bool released = false;
  bool allowsInteraction() const { return true; }
  void cancel() { cancelled = true; }
  void release() { released = true; }
};

// Work of `steps` steps of 2 ms, told after each.
std::function<void(vega::Progress&)> SleepingWork(int steps) {
  return [steps](vega::Progress& progress) {
    for (int step = 0; step < steps; ++step) {
      QThread::msleep(2);
      if (!progress.GoOn(static_cast<std::uint64_t>(step), static_cast<std::uint64_t>(steps))) throw vega::Stopped();
    }
  };
}

// Runs `during` from the events of a work of about 100 ms.
void DuringLongWork(const std::function<void()>& during) {
  bool ran = false;
  QTimer tick;
  tick.setInterval(0);
  QObject::connect(&tick, &QTimer::timeout, [&] {
    if (ran || !LongWorkUnderWay()) return;
    ran = true;
    during();
  });
  tick.start();
  QVERIFY(RunLongWork(Form1, QStringLiteral("Работа…"), SleepingWork(50)));
  QVERIFY(ran);
}

}  // namespace

Q_DECLARE_METATYPE(Command)

class LongWorkTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();
  void cancelChangesNothing_data();
  void cancelChangesNothing();
  void dialogComesAfterItsDelay();
  void inputIsBlockedFromTheStart();
  void endOnASignalWaitsForTheWorkToUnwind();
  void logOutDuringLongWork_data();
  void logOutDuringLongWork();

 private:
  vega::Document& document() { return app_->document(); }
  QUndoStack& history() { return *Form1->History()->stack(); }
  QString large_;  // the large CSV file
  QString largeTable_;  // and its table file
  std::unique_ptr<AppFixture> app_;
  std::unique_ptr<QTemporaryDir> dir_;
};

void LongWorkTest::init() {
  dir_ = std::make_unique<QTemporaryDir>();
  large_ = WriteFile(dir_->path(), "large.csv", LargeCsv());
  // The same table as a table file.
  vega::Document read;
  read.OpenFile(read.ReadTable(large_.toStdString()), "");
  largeTable_ = WriteFile(dir_->path(), "large.tdt", QByteArray::fromStdString(vega::TableFileBytes(read.Table())));
  app_ = std::make_unique<AppFixture>();
  app_->Start(PressOk);
  QVERIFY(QTest::qWaitForWindowActive(Form1));
  SetLongWorkDialogDelay(0);
}

void LongWorkTest::cleanup() {
  SetLongWorkDialogDelay(kLongWorkDialogMs);
  app_.reset();
  dir_.reset();
  QGuiApplication::clipboard()->clear();
}

void LongWorkTest::cancelChangesNothing_data() {
  QTest::addColumn<Command>("command");
  QTest::addColumn<QString>("label");
  QTest::newRow("open") << Command::kOpen << QStringLiteral("Чтение файла large.tdt…");
  QTest::newRow("open csv") << Command::kOpenCsv << QStringLiteral("Чтение файла large.csv…");
  QTest::newRow("paste table") << Command::kPasteTable << QStringLiteral("Вставка таблицы…");
  QTest::newRow("save") << Command::kSave << QStringLiteral("Запись файла saved.tdt…");
  QTest::newRow("save as csv") << Command::kSaveAsCsv << QStringLiteral("Запись файла large.csv…");
}

// Отмена pressed half-way: the table, the parameters, the history, the
// current file and the changed state are as they were; a save leaves the old
// file's bytes and no other file in its folder.
void LongWorkTest::cancelChangesNothing() {
  QFETCH(Command, command);
  QFETCH(QString, label);
  // A changed table with a step to undo; for the saves, the large table,
  // whose file is saved.tdt.
  const QString saved = WriteFile(dir_->path(), "saved.tdt", "1\r\n1\r\nold\r\n");
  if (command == Command::kSave || command == Command::kSaveAsCsv) {
    document().OpenFile(document().ReadTable(large_.toStdString()), saved.toStdString());
  }
  document().Type(1, 1, "typed");
  const QStringList before = State(document(), history());
  QVERIFY(history().canUndo());
  const QByteArray largeBytes = FileBytes(large_);
  const QByteArray largeTableBytes = FileBytes(largeTable_);
  const QStringList files = QDir(dir_->path()).entryList(QDir::Files);

  auto seen = std::make_shared<DialogSeen>();
  CancelWhenPast(300, seen);
  DataGrid* grid = Form1->StringGrid1;
  switch (command) {
    case Command::kOpen:
      app_->seam.answers = {largeTable_};
      QTest::keyClick(grid, Qt::Key_O, Qt::ControlModifier);
      break;
    case Command::kOpenCsv:
      app_->seam.answers = {large_};
      QTest::keyClick(grid, Qt::Key_O, Qt::ControlModifier);
      break;
    case Command::kPasteTable:
      QGuiApplication::clipboard()->setText(QString::fromUtf8(largeBytes));
      QTest::keyClick(grid, Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
      break;
    case Command::kSave:
      QTest::keyClick(grid, Qt::Key_S, Qt::ControlModifier);
      break;
    case Command::kSaveAsCsv:
      app_->seam.answers = {large_};
      QTest::keyClick(grid, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
      break;
  }
  QVERIFY2(seen->pressed, "the work ended before Отмена could be pressed");
  QCOMPARE(seen->caption, QStringLiteral("ВЕГА"));
  QCOMPARE(seen->label, label);
  QCOMPARE(seen->button, QStringLiteral("Отмена"));
  QVERIFY(app_->seam.messages.isEmpty());
  QVERIFY(app_->seam.questions.isEmpty());
  QCOMPARE(State(document(), history()), before);
  QCOMPARE(FileBytes(saved), QByteArray("1\r\n1\r\nold\r\n"));
  QCOMPARE(FileBytes(large_), largeBytes);
  QCOMPARE(FileBytes(largeTable_), largeTableBytes);
  QCOMPARE(QDir(dir_->path()).entryList(QDir::Files), files);
  // The dialog is gone, and the window takes commands again.
  QVERIFY(QApplication::activeModalWidget() == nullptr);
  QTRY_COMPARE(QApplication::activeWindow(), Form1);
  const int steps = history().index();
  QTest::keyClick(grid, Qt::Key_Backspace, Qt::AltModifier);
  QCOMPARE(history().index(), steps - 1);
}

// The dialog shows once the work has run kLongWorkDialogMs, not before, and
// the windows' timers run meanwhile (how long an event waits is
// bench/ui_bench's figure).
void LongWorkTest::dialogComesAfterItsDelay() {
  SetLongWorkDialogDelay(kLongWorkDialogMs);
  QElapsedTimer clock;
  qint64 shownAt = -1;
  int ticks = 0;
  QTimer tick;
  tick.setInterval(1);
  connect(&tick, &QTimer::timeout, [&] {
    ++ticks;
    auto* dialog = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
    if (shownAt < 0 && dialog != nullptr && dialog->isVisible()) shownAt = clock.elapsed();
  });
  tick.start();
  clock.start();
  const bool done = RunLongWork(Form1, QStringLiteral("Работа…"), SleepingWork(400));
  tick.stop();
  QVERIFY(done);
  QVERIFY2(shownAt >= kLongWorkDialogMs, qPrintable(QString::number(shownAt)));
  QVERIFY(ticks > 10);
  QVERIFY(QApplication::activeModalWidget() == nullptr);
}

// Keys, shortcuts, clicks and closing reach no window while the work runs,
// from its first moment (before the dialog) on; the windows' timers run.
void LongWorkTest::inputIsBlockedFromTheStart() {
  SetLongWorkDialogDelay(kLongWorkDialogMs);
  document().Type(1, 1, "before");
  const QStringList before = State(document(), history());
  DataGrid* grid = Form1->StringGrid1;
  grid->selectCells(QRect(1, 2, 1, 1));
  int timersDuringWork = 0;
  QTimer tick;
  tick.setInterval(0);
  connect(&tick, &QTimer::timeout, [&] {
    if (!LongWorkUnderWay()) return;
    if (timersDuringWork++ > 0) return;
    QTest::keyClick(grid, Qt::Key_7);
    QTest::keyClick(grid, Qt::Key_N, Qt::ControlModifier);  // the clear command
    QTest::keyClick(grid, Qt::Key_Z, Qt::ControlModifier);  // the calculation
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, grid->visualRect(grid->currentIndex()).center());
    Form1->close();
  });
  tick.start();
  const bool done = RunLongWork(Form1, QStringLiteral("Работа…"), SleepingWork(50));
  tick.stop();
  QVERIFY(done);
  QVERIFY(timersDuringWork > 1);
  QVERIFY(Form1->isVisible());
  QVERIFY(!grid->isEditing());
  QVERIFY(app_->seam.messages.isEmpty());
  QVERIFY(app_->seam.questions.isEmpty());
  QVERIFY(!Form2->isVisible());
  QCOMPARE(State(document(), history()), before);
  // Afterwards the keys reach the grid again.
  QTest::keyClick(grid, Qt::Key_7);
  QVERIFY(grid->isEditing());
}

// The end on a signal during a save: the save stops, its temporary file is
// gone and the old file as it was when the end comes, and the save reports
// itself cancelled.
void LongWorkTest::endOnASignalWaitsForTheWorkToUnwind() {
  const QString saved = WriteFile(dir_->path(), "saved.tdt", "1\r\n1\r\nold\r\n");
  document().OpenFile(document().ReadTable(large_.toStdString()), saved.toStdString());
  document().Type(1, 1, "typed");
  QStringList filesAtTheEnd;
  QByteArray savedAtTheEnd;
  bool endedDuringWork = false;
  bool ended = false;
  QTimer::singleShot(0, qApp, [&] {
    endedDuringWork = LongWorkUnderWay();
    WhenNoLongWork([&] {
      ended = !LongWorkUnderWay();
      filesAtTheEnd = QDir(dir_->path()).entryList(QDir::Files);
      savedAtTheEnd = FileBytes(saved);
    });
  });
  QTest::keyClick(Form1->StringGrid1, Qt::Key_S, Qt::ControlModifier);
  QVERIFY(endedDuringWork);
  QVERIFY(ended);
  QCOMPARE(filesAtTheEnd, QStringList({"large.csv", "large.tdt", "saved.tdt"}));
  QCOMPARE(savedAtTheEnd, QByteArray("1\r\n1\r\nold\r\n"));
  QVERIFY(document().IsChanged());
  QVERIFY(app_->seam.messages.isEmpty());
}

void LongWorkTest::logOutDuringLongWork_data() {
  QTest::addColumn<bool>("changed");
  QTest::newRow("changed table") << true;
  QTest::newRow("unchanged table") << false;
}

// A log-out while long work runs asks nothing, which no one could answer
// then: a changed table keeps the session, an unchanged one lets it end.
void LongWorkTest::logOutDuringLongWork() {
  QFETCH(bool, changed);
  if (changed) document().Type(1, 1, "typed");
  FakeSessionManager manager;
  DuringLongWork([&manager] { Form1->CommitData(manager); });
  QCOMPARE(manager.cancelled, changed);
  QVERIFY(manager.released);
  QVERIFY(app_->seam.questions.isEmpty());
}

QTEST_MAIN(LongWorkTest)
#include "long_work_test.moc"
