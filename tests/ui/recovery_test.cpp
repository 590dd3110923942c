// The recovery copy: written while the table has unsaved changes, removed
// when it has none, offered at the next start unless its program still
// runs, and written at once when the program is told to end.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QtTest>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <unistd.h>

#include "core/document.h"
#include "core/table_file.h"
#include "tests/ui/app_fixture.h"
#include "ui/about_window.h"
#include "ui/error_display.h"
#include "ui/long_work.h"
#include "ui/main_window.h"
#include "ui/parameters_dialog.h"
#include "ui/recovery.h"
#include "ui/save_file.h"
#include "ui/table_history.h"

namespace {

// No program runs under these ids while the tests do.
constexpr int kEndedPid = 999991;
constexpr int kOtherEndedPid = 999992;
// The signal test's program: its argument, and what it says once its modal
// window is open, or once its save is under way (the folder of the file its
// third argument).
constexpr char kSignalChild[] = "signal-child";
constexpr char kInModalDialog[] = "in a modal dialog\n";
constexpr char kInASave[] = "in a save\n";
constexpr char kSaveUnwound[] = "save unwound\n";
const QByteArray kOldFile = "1\r\n1\r\nold\r\n";

QString Folder() { return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation); }

QString CopyFile(qint64 pid, const char* suffix) {
  return QDir(Folder()).filePath(QStringLiteral("recovery-%1.%2").arg(pid).arg(QLatin1String(suffix)));
}

QString OwnCopy(const char* suffix) { return CopyFile(QCoreApplication::applicationPid(), suffix); }

QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A copy left by a run that ended: one observation of one series, and its
// info lines as given.
void LeaveCopy(qint64 pid, const QByteArray& info, const QByteArray& cells = "2\r\n2\r\nt/Y\r\n1\r\nY1\r\n4,5\r\n") {
  QDir().mkpath(Folder());
  QVERIFY(!WriteFile(Folder(), QStringLiteral("recovery-%1.tdt").arg(pid), cells).isEmpty());
  QVERIFY(!WriteFile(Folder(), QStringLiteral("recovery-%1.txt").arg(pid), info).isEmpty());
}

void ClearFolder() {
  QDir folder(Folder());
  for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden)) folder.remove(name);
}

}  // namespace

class RecoveryTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup() { ClearFolder(); }
  void writtenAfterAChange();
  void removedWhenUnchanged_data();
  void removedWhenUnchanged();
  void offeredAtTheNextStart_data();
  void offeredAtTheNextStart();
  void offeredOldestFirst();
  void lockedCopyIsNeverOffered();
  void aTableChangedWhileWrittenIsWrittenAgain();
  void signalWritesTheCopyInAModalDialog();
  void theFilesFormIsRecovered();
  void signalStopsASaveFirst();
};

void RecoveryTest::init() {
  QApplication::setApplicationName(kApplicationTitle);
  ClearFolder();
}

// Typing into a cell is a change before its editing ends; the copy is the
// table's shape and cells as a table file, and its info lines.
void RecoveryTest::writtenAfterAChange() {
  AppFixture app(0);
  app.Start(PressOk);
  QVERIFY(!QFile::exists(OwnCopy("tdt")));
  QVERIFY(QFile::exists(OwnCopy("lock")));
  vega::Document& document = app.document();
  // A cell beyond the shape is hidden, and stays out of the copy.
  document.Type(2, 1, "9");
  Reshape(document, 3, 1);
  document.StartTyping(1, 2);
  document.Type(1, 2, "4,5");
  QVERIFY(!document.IsChanged() || document.IsTyping());
  QTRY_VERIFY(QFile::exists(OwnCopy("txt")));
  QCOMPARE(ReadAll(OwnCopy("tdt")), QByteArray::fromStdString(vega::TableFileBytes(document.Table())));
  QVERIFY(!ReadAll(OwnCopy("tdt")).contains("9\r\n"));
  const QList<QByteArray> lines = ReadAll(OwnCopy("txt")).split('\n');
  QCOMPARE(lines.mid(0, 5), (QList<QByteArray>{"", "tdt", "3", "1", "2"}));
  QVERIFY(QDateTime::fromString(QString::fromUtf8(lines[5]), Qt::ISODate).isValid());
}

void RecoveryTest::removedWhenUnchanged_data() {
  QTest::addColumn<QString>("action");
  QTest::newRow("save") << "save";
  QTest::newRow("undo to the saved point") << "undo";
  QTest::newRow("typing back the saved text") << "typing back";
  QTest::newRow("normal end, not saved") << "end";
}

void RecoveryTest::removedWhenUnchanged() {
  QFETCH(QString, action);
  QTemporaryDir files;
  auto app = std::make_unique<AppFixture>(0);
  app->Start(PressOk);
  vega::Document& document = app->document();
  const QString saved = QDir(files.path()).filePath(QStringLiteral("saved.tdt"));
  document.Type(1, 1, "5");
  app->seam.answers << saved;
  Form1->rsaveExecute();
  QVERIFY(!document.IsChanged());
  if (action == "typing back") {
    document.StartTyping(1, 1);
    document.Type(1, 1, "6");
  } else {
    document.Type(1, 1, "6");
  }
  QTRY_VERIFY(QFile::exists(OwnCopy("txt")));
  QVERIFY(QFile::exists(OwnCopy("tdt")));
  if (action == "save") {
    Form1->rsaveExecute();
  } else if (action == "undo") {
    Form1->RundoExecute();
  } else if (action == "typing back") {
    document.Type(1, 1, "5");
    document.FinishTyping();
  } else {
    app->seam.questionAnswers << QMessageBox::Discard;
    Form1->close();
    app.reset();
  }
  QVERIFY(!QFile::exists(OwnCopy("tdt")));
  QVERIFY(!QFile::exists(OwnCopy("txt")));
}

void RecoveryTest::offeredAtTheNextStart_data() {
  QTest::addColumn<QMessageBox::StandardButton>("answer");
  QTest::addColumn<bool>("recovered");
  QTest::addColumn<bool>("kept");  // the ended run's files
  QTest::addColumn<bool>("withStartFile");
  QTest::newRow("Восстановить") << QMessageBox::Yes << true << false << false;
  QTest::newRow("Восстановить, a file named") << QMessageBox::Yes << true << false << true;
  QTest::newRow("Удалить") << QMessageBox::Discard << false << false << false;
  QTest::newRow("Позже, a file named") << QMessageBox::Cancel << false << true << true;
}

void RecoveryTest::offeredAtTheNextStart() {
  QFETCH(QMessageBox::StandardButton, answer);
  QFETCH(bool, recovered);
  QFETCH(bool, kept);
  QFETCH(bool, withStartFile);
  QTemporaryDir files;
  const QString startFile = WriteFile(files.path(), QStringLiteral("start.tdt"), "2\r\n2\r\nt/Y\r\n1\r\nY1\r\n77\r\n");
  LeaveCopy(kEndedPid, "/data/%D0%BF%D0%BB%D0%B0%D0%BD.csv\ncsv\n1\n1\n7\n2024-03-05T14:07:00\n");
  AppFixture app;
  if (withStartFile) Form1->SetStartFile(startFile);
  app.seam.questionAnswers << answer;
  bool dialog = false;
  app.Start([&dialog] {
    dialog = QApplication::activeModalWidget() == Form3;
    PressOk();
  });
  QCoreApplication::processEvents();
  QCOMPARE(app.seam.questions.size(), 1);
  const RecordingSeam::Question& question = app.seam.questions[0];
  QCOMPARE(question.text, QStringLiteral("Найдена несохранённая таблица от 05.03.2024 14:07 (план.csv). Восстановить?"));
  QCOMPARE(question.caption, QStringLiteral("ВЕГА"));
  QCOMPARE(question.icon, QMessageBox::Question);
  QCOMPARE(question.choices.size(), 3);
  QCOMPARE(question.choices[0].text, QStringLiteral("Восстановить"));
  QCOMPARE(question.choices[1].text, QStringLiteral("Удалить"));
  QCOMPARE(question.choices[2].text, QStringLiteral("Позже"));
  QCOMPARE(question.defaultButton, question.choices[0].button);
  QCOMPARE(question.escape, question.choices[2].button);

  vega::Document& document = app.document();
  // Recovered: no start-up dialog, no command-line file, the table changed.
  QCOMPARE(dialog, !recovered && !withStartFile);
  QCOMPARE(document.IsChanged(), recovered);
  const std::string started = withStartFile ? "77" : "";
  QCOMPARE(document.Table().Cell(1, 1), recovered ? std::string("4,5") : started);
  const QString file = withStartFile ? startFile : QString();
  QCOMPARE(QString::fromStdString(document.FileName()), recovered ? QStringLiteral("/data/план.csv") : file);
  if (recovered) {
    QCOMPARE(document.Parameters().LeadPeriod(), 7);
    QCOMPARE(Form1->History()->stack()->count(), 0);
    // The table is this run's copy now.
    QVERIFY(QFile::exists(OwnCopy("tdt")));
  }
  QCOMPARE(QFile::exists(CopyFile(kEndedPid, "tdt")), kept);
  QCOMPARE(QFile::exists(CopyFile(kEndedPid, "txt")), kept);
}

void RecoveryTest::offeredOldestFirst() {
  LeaveCopy(kEndedPid, "\ntdt\n1\n2\n2\n2024-03-06T09:00:00\n");
  LeaveCopy(kOtherEndedPid, "/a/b/old.tdt\ntdt\n1\n2\n2\n2024-03-05T09:00:00\n");
  AppFixture app;
  app.Start(PressOk);
  QCOMPARE(app.seam.questions.size(), 2);
  QVERIFY(app.seam.questions[0].text.contains(QStringLiteral("05.03.2024 09:00 (old.tdt)")));
  QVERIFY(app.seam.questions[1].text.contains(QStringLiteral("06.03.2024 09:00 (Таблица1)")));
}

// Each running program holds its copy's lock: a copy so held is another
// run's, never offered, never removed.
void RecoveryTest::lockedCopyIsNeverOffered() {
  LeaveCopy(kEndedPid, "\ntdt\n1\n2\n2\n2024-03-06T09:00:00\n");
  QLockFile running(CopyFile(kEndedPid, "lock"));
  QVERIFY(running.tryLock(0));
  {
    AppFixture app;
    app.seam.questionAnswers << QMessageBox::Discard;
    app.Start(PressOk);
    QCOMPARE(app.seam.questions.size(), 0);
    // And this run's own lock and copy are named after it alone.
    app.document().Type(1, 1, "3");
    Form1->Recovery1()->WriteNow();
    QVERIFY(QFile::exists(OwnCopy("tdt")));
  }
  QVERIFY(QFile::exists(CopyFile(kEndedPid, "tdt")));
  QVERIFY(QFile::exists(CopyFile(kEndedPid, "txt")));
  QVERIFY(!QFile::exists(OwnCopy("lock")));
}

// The copy is written in slices with the event loop between them; a change
// between two slices starts it again, so that it is never a mix of two
// tables.
void RecoveryTest::aTableChangedWhileWrittenIsWrittenAgain() {
  QTemporaryDir folder;
  vega::Document document;
  Reshape(document, 200, 50);
  Recovery recovery(document, nullptr, 0, folder.path());
  // A cell being typed into is a change; long cells make the copy take
  // many slices.
  document.StartTyping(1, 1);
  const std::string cell(10000, '1');
  for (int c = 1; c <= 50; ++c) {
    for (int r = 1; r <= 200; ++r) document.Type(c, r, cell);
  }
  // The first slice, which writes the first column.
  QCoreApplication::processEvents();
  QVERIFY(!QFile::exists(recovery.InfoPath()));
  document.Type(1, 1, "changed");
  QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(recovery.InfoPath()), 60000);
  QCOMPARE(ReadAll(recovery.TablePath()),
           QByteArray::fromStdString(vega::TableFileBytes(document.Table())));
}

// SIGTERM reaches a program waiting in a modal dialog: the copy is written
// whole and the program ends with 0, asking nothing. The program is this
// test's own binary started again (a fork of a process that has painted
// inherits locks of threads it does not have).
void RecoveryTest::signalWritesTheCopyInAModalDialog() {
  QProcess child;
  child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kSignalChild)});
  QVERIFY(child.waitForStarted(-1));
  while (!child.readAllStandardOutput().contains(kInModalDialog)) QVERIFY(child.waitForReadyRead(-1));
  const qint64 pid = child.processId();
  QCOMPARE(kill(static_cast<pid_t>(pid), SIGTERM), 0);
  QVERIFY(child.waitForFinished(-1));
  QCOMPARE(child.exitStatus(), QProcess::NormalExit);
  QCOMPARE(child.exitCode(), 0);
  QCOMPARE(ReadAll(CopyFile(pid, "tdt")).split('\n').value(9), QByteArray("8,25\r"));
  QCOMPARE(ReadAll(CopyFile(pid, "txt")).split('\n').mid(0, 5), (QList<QByteArray>{"", "tdt", "5", "1", "2"}));
}

// SIGTERM in the middle of a save: the save stops as Отмена stops it and
// unwinds (its temporary file goes: here an unnamed one, which the end alone
// would take too, but not on a file system without them), the old file
// stays, then the copy is written and the program ends with 0.
void RecoveryTest::signalStopsASaveFirst() {
  QTemporaryDir folder;
  const QString saved = WriteFile(folder.path(), QStringLiteral("saved.tdt"), kOldFile);
  QProcess child;
  child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kSignalChild), folder.path()});
  QVERIFY(child.waitForStarted(-1));
  while (!child.readAllStandardOutput().contains(kInASave)) QVERIFY(child.waitForReadyRead(-1));
  const qint64 pid = child.processId();
  QCOMPARE(kill(static_cast<pid_t>(pid), SIGTERM), 0);
  QVERIFY(child.waitForFinished(-1));
  QCOMPARE(child.exitStatus(), QProcess::NormalExit);
  QCOMPARE(child.exitCode(), 0);
  QVERIFY(child.readAllStandardOutput().contains(kSaveUnwound));
  QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("saved.tdt")});
  QCOMPARE(ReadAll(saved), kOldFile);
  QCOMPARE(ReadAll(CopyFile(pid, "tdt")).split('\n').value(9), QByteArray("8,25\r"));
}

namespace {

void Say(const char* text) {
  std::fwrite(text, 1, std::strlen(text), stdout);
  std::fflush(stdout);
}

// The program the signal tests start: the windows, a cell being typed into,
// then the About window open, or a save under way into `folder`'s
// saved.tdt that never ends by itself, told on standard output.
int RunSignalChild(const QString& folder) {
  QApplication::setApplicationName(kApplicationTitle);
  AppFixture app;
  app.Start(PressOk);
  QCoreApplication::processEvents();
  Form1->Recovery1()->EndOnSignals();
  app.document().StartTyping(1, 1);
  app.document().Type(1, 1, "8,25");
  if (!folder.isEmpty()) {
    const QString saved = QDir(folder).filePath(QStringLiteral("saved.tdt"));
    RunLongWork(Form1, WritingFileLabel(saved), [&saved](vega::Progress& progress) {
      struct Unwound {
        ~Unwound() { Say(kSaveUnwound); }
      } unwound;
      SaveFile(saved, [&progress](vega::ByteSink& sink) {
        sink.Write("new");
        Say(kInASave);
        for (;;) {
          QThread::msleep(2);
          if (!progress.GoOn(0, 1)) throw vega::Stopped();
        }
      });
    });
    // Ended without the signal: the test sees the exit code.
    return 3;
  }
  QTimer::singleShot(0, [] { Say(kInModalDialog); });
  Form1->N11Click();
  return 2;
}

}  // namespace

// The copy records how the current file is written and whether it had lines
// outside the table: "Сохранить" after "Восстановить" asks, and writes the
// file as it was read.
void RecoveryTest::theFilesFormIsRecovered() {
  QTemporaryDir files;
  const QString path = WriteFile(files.path(), QStringLiteral("plan.txt"), "Title;\nYear;Y\n2012;1,5\n2013;2,5\n");
  QByteArray info, cells;
  {
    AppFixture app(0);
    app.Start(PressOk);
    app.seam.answers = {path};
    Form1->Ropen->trigger();
    app.document().Type(1, 1, "4");
    QTRY_VERIFY(QFile::exists(OwnCopy("txt")));
    info = ReadAll(OwnCopy("txt"));
    cells = ReadAll(OwnCopy("tdt"));
  }
  const QList<QByteArray> lines = info.split('\n');
  QCOMPARE(lines[1], QByteArray("csv"));
  // Delimited, ";", ",", one byte a unit, UTF-8 without a mark, LF, lines
  // outside, quoted at its own separator only.
  QCOMPARE(lines[6], QByteArray("1 59 44 0 0 1 0 1 1 0"));
  LeaveCopy(kEndedPid, info, cells);
  AppFixture app;
  app.seam.questionAnswers << QMessageBox::Yes << QMessageBox::Yes;
  app.Start(PressOk);
  QCoreApplication::processEvents();
  QVERIFY(app.document().IsChanged());
  Form1->rsave->trigger();
  QCOMPARE(app.seam.questions.size(), 2);
  QVERIFY(app.seam.questions[1].text.startsWith(QStringLiteral("Файл «plan.txt» содержит строки вне таблицы")));
  QCOMPARE(ReadAll(path), QByteArray("Year;Y\n2012;4\n2013;2,5\n"));
}

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  if (argc >= 2 && std::strcmp(argv[1], kSignalChild) == 0) {
    return RunSignalChild(argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString());
  }
  RecoveryTest test;
  QTEST_SET_MAIN_SOURCE_PATH
  return QTest::qExec(&test, argc, argv);
}

#include "recovery_test.moc"
