// Under the users' locale (ru_RU.UTF-8) the decimal separator is ",": read
// at start-up, as the program does, it governs what the cells accept and
// what the report prints. Qt's texts, and the reasons a file fails, are
// Russian.
#include <QApplication>
#include <QAbstractButton>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QtTest>
#include <clocale>
#include <sys/mount.h>

#include "core/number_text.h"
#include "core/document.h"
#include "tests/ui/app_fixture.h"
#include "ui/main_window.h"
#include "ui/report_window.h"
#include "ui/data_grid.h"
#include "ui/text.h"

class LocaleTest : public QObject {
  Q_OBJECT

 private slots:
  void cleanup() { app_.reset(); }
  void separatorComesFromTheLocale();
  void cellsWithCommasCalculate();
  void typedPointsBecomeCommas();
  void pastedPointsBecomeCommas();
  void fileDialogsSpeakRussian();
  void fileFailuresSayWhy_data();
  void fileFailuresSayWhy();

 private:
  void startWith(const QStringList& values);
  std::unique_ptr<AppFixture> app_;
};

void LocaleTest::separatorComesFromTheLocale() {
  app_ = std::make_unique<AppFixture>();
  QCOMPARE(app_->document().Separators().decimal, ',');
  // The C library's own conversions stay in the "C" locale.
  QCOMPARE(QByteArray(std::localeconv()->decimal_point), QByteArray("."));
}

void LocaleTest::startWith(const QStringList& values) {
  app_ = std::make_unique<AppFixture>();
  app_->Start(PressOk);
  QVERIFY(QTest::qWaitForWindowActive(Form1));
  QTableView* grid = Form1->StringGrid1;
  grid->setFocus();
  for (int r = 0; r < values.size(); ++r) {
    // The model leaves out the header row and column, so index(1, 0) is the table's Cell(1, 2).
    grid->setCurrentIndex(grid->model()->index(r, 0));
    QTest::keyClick(grid, Qt::Key_F2);
    // F2 moves the focus into the cell's editor; the cast gives null if no editor opened.
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY(editor != nullptr);
    QTest::keyClicks(editor, values[r]);
    QTest::keyClick(editor, Qt::Key_Return);
  }
}

void LocaleTest::cellsWithCommasCalculate() {
  startWith({"2,0", "4", "5,00", "4", "5E0"});
  Form1->Rasch->trigger();
  QVERIFY(app_->seam.messages.isEmpty());
  const QStringList lines = Form2->RichEdit1->toPlainText().split('\n');
  QVERIFY(lines.contains(QStringLiteral("   a1= 0,600000023841858")));
  QVERIFY(lines.contains(QStringLiteral("\t6\t1\t5,80000019073       4,67750310897       6,92249727249")));
  QVERIFY(lines.contains(QStringLiteral("   Коэффициент t-Стьюдента: 1,449")));
  QCOMPARE(FromCp1251(app_->document().ForecastList().front()), QStringLiteral("2,79999971389771"));
}

// Typed as a spreadsheet takes it: a point becomes the comma, digit groups
// go, and the table calculates.
void LocaleTest::typedPointsBecomeCommas() {
  startWith({"2.5", "1 512,30", "5", "4", "5"});
  QCoreApplication::processEvents();
  QCOMPARE(app_->document().Table().Cell(1, 1), "2,5");
  QCOMPARE(app_->document().Table().Cell(1, 2), "1512,30");
  Form1->Rasch->trigger();
  QVERIFY(app_->seam.messages.isEmpty());
}

void LocaleTest::pastedPointsBecomeCommas() {
  // A block copied from a spreadsheet under another locale.
  startWith({});
  QTableView* grid = Form1->StringGrid1;
  grid->setCurrentIndex(grid->model()->index(0, 0));
  QGuiApplication::clipboard()->setText(QStringLiteral("2.0\n4\n5.00\n4\n5E0\n"));
  QTest::keyClick(grid, Qt::Key_V, Qt::ControlModifier);
  QCOMPARE(FromCp1251(app_->document().Table().Cell(1, 1)), QStringLiteral("2,0"));
  QCOMPARE(FromCp1251(app_->document().Table().Cell(1, 3)), QStringLiteral("5,00"));
  Form1->Rasch->trigger();
  QVERIFY(app_->seam.messages.isEmpty());
  QVERIFY(Form2->RichEdit1->toPlainText().split('\n').contains(QStringLiteral("   a1= 0,600000023841858")));
}

// Qt's own texts come from its Russian translation: the save dialog's
// buttons as the user sees them.
void LocaleTest::fileDialogsSpeakRussian() {
  app_ = std::make_unique<AppFixture>();
  QFileDialog* dialog = Form1->SaveDialog1();
  dialog->show();
  QVERIFY(QTest::qWaitForWindowExposed(dialog));
  const auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
  QVERIFY(buttons != nullptr);
  QStringList texts;
  for (const QAbstractButton* button : buttons->buttons()) texts << button->text();
  dialog->hide();
  QCOMPARE(texts, (QStringList{QStringLiteral("&Сохранить"), QStringLiteral("Отмена")}));
  // The program's own texts built from Qt's stay as they were.
  QCOMPARE(Form1->Rasch->toolTip(), QStringLiteral("Расчитать (Ctrl+Z)"));
}

namespace {

enum class FileFailure { kOpenMissing, kFullDisk, kReadOnly, kFolder, kVanishedFolder };

// File systems mounted for one test and unmounted when it ends, whatever
// happens in between. Mounting needs root, as the tests have in CI.
class Mounts {
 public:
  Mounts() = default;
  Mounts(const Mounts&) = delete;
  Mounts& operator=(const Mounts&) = delete;
  ~Mounts() {
    for (auto point = points_.crbegin(); point != points_.crend(); ++point) umount(point->constData());
  }

  bool Tmpfs(const QString& point, const char* options) {
    return Add(point, mount("tmpfs", QFile::encodeName(point).constData(), "tmpfs", 0, options));
  }
  // `point` shows `folder` read-only; `folder` itself stays writable.
  bool ReadOnlyView(const QString& folder, const QString& point) {
    const QByteArray to = QFile::encodeName(point);
    return Add(point, mount(QFile::encodeName(folder).constData(), to.constData(), nullptr, MS_BIND, nullptr)) &&
           mount(nullptr, to.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
  }

 private:
  bool Add(const QString& point, int result) {
    if (result == 0) points_.append(QFile::encodeName(point));
    return result == 0;
  }

  QList<QByteArray> points_;
};

QStringList Entries(const QString& folder) {
  return QDir(folder).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden);
}

}  // namespace

Q_DECLARE_METATYPE(FileFailure)

void LocaleTest::fileFailuresSayWhy_data() {
  QTest::addColumn<FileFailure>("failure");
  QTest::addColumn<QString>("message");  // %1: the file's full name
  QTest::addColumn<QString>("reason");

  QTest::newRow("open: no such file") << FileFailure::kOpenMissing << "Cannot open file %1."
                                      << "Файл или каталог не существует";
  QTest::newRow("save: full disk") << FileFailure::kFullDisk << "Stream write error."
                                   << "Нет свободного места на устройстве";
  QTest::newRow("save: read-only file system") << FileFailure::kReadOnly << "Cannot create file %1."
                                               << "Файловая система доступна только для чтения";
  QTest::newRow("save: a folder's name") << FileFailure::kFolder << "Cannot create file %1."
                                         << "Имя файла ссылается на каталог";
  QTest::newRow("save: the file's folder removed") << FileFailure::kVanishedFolder << "Cannot create file %1."
                                                   << "Файл или каталог не существует";
}

// A file that cannot be read or written: the message box keeps the system's
// message and says in its informative text which file and why, in the
// user's language; a failed save leaves the folder as it was.
void LocaleTest::fileFailuresSayWhy() {
  QFETCH(FileFailure, failure);
  QFETCH(QString, message);
  QFETCH(QString, reason);

  QTemporaryDir dir, view;
  Mounts mounts;
  startWith({});
  QString path = dir.filePath(QStringLiteral("t.tdt"));
  QString folder = dir.path();
  QByteArray old;
  switch (failure) {
    case FileFailure::kOpenMissing:
      break;
    case FileFailure::kFullDisk:
      if (!mounts.Tmpfs(dir.path(), "size=64k")) QSKIP("mounting is not permitted");
      old = "2\r\n2\r\nt/Y\r\n1\r\nY1\r\n7\r\n";
      path = WriteFile(dir.path(), QStringLiteral("t.tdt"), old);
      app_->document().Type(1, 1, std::string(200'000, '7'));
      break;
    case FileFailure::kReadOnly:
      if (!mounts.ReadOnlyView(dir.path(), view.path())) QSKIP("mounting is not permitted");
      path = view.filePath(QStringLiteral("t.tdt"));
      break;
    case FileFailure::kFolder:
      QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("sub")));
      path = dir.filePath(QStringLiteral("sub"));
      folder = path;
      break;
    case FileFailure::kVanishedFolder:
      // Saved there, then the folder goes; Ctrl+S writes to the same file.
      QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("sub")));
      path = dir.filePath(QStringLiteral("sub/t.tdt"));
      app_->seam.answers = {path};
      Form1->RsaveAs->trigger();
      QVERIFY(app_->seam.messages.isEmpty());
      QVERIFY(QDir(dir.filePath(QStringLiteral("sub"))).removeRecursively());
      break;
  }
  const QStringList before = Entries(folder);
  app_->seam.answers = {path};
  if (failure == FileFailure::kOpenMissing) {
    Form1->Ropen->trigger();
  } else if (failure == FileFailure::kVanishedFolder) {
    Form1->rsave->trigger();
  } else {
    Form1->RsaveAs->trigger();
  }

  QCOMPARE(app_->seam.messages.size(), 1);
  QCOMPARE(app_->seam.messages[0].text, message.contains("%1") ? message.arg(path) : message);
  QCOMPARE(app_->seam.messages[0].informative, "Файл: " + path + "\nПричина: " + reason);
  QCOMPARE(Entries(folder), before);
  if (!old.isNull()) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), old);
  }
}

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  // Declared after the application, so it is destroyed first.
  LocaleTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "locale_test.moc"
