// Files beside the open and save commands' table files: CSV by the chosen
// name, the filters and the folder the dialogs start in, a file named on the
// command line, a file dropped on the main window. File dialogs and message
// boxes are answered through the seam.
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QMimeData>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QToolButton>
#include <QWindow>
#include <QtTest>

#include "core/document.h"
#include "tests/ui/app_fixture.h"
#include "ui/data_grid.h"
#include "ui/chart_window.h"
#include "ui/main_window.h"
#include "ui/report_window.h"
#include "ui/parameters_dialog.h"
#include "ui/spin_edit.h"
#include "ui/table_history.h"
#include "ui/text.h"

namespace {

const QString kDataFilter = QStringLiteral("Файлы данных (*.tdt *.csv *.txt *.tsv)");
const QString kTableFilter = QStringLiteral("Файл таблиц (*.tdt)");
const QString kCsvFiles = QStringLiteral("Файлы CSV (*.csv)");
const QString kTextFiles = QStringLiteral("Текст с разделителями (*.txt *.tsv)");
const QString kAllFiles = QStringLiteral("Все файлы (*)");
const QString kTitle = QStringLiteral("ВЕГА");

QByteArray ReadFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// The table within its shape, a row per text, cells separated by "|".
QStringList Rows(const vega::DataTable& table) {
  QStringList rows;
  for (int r = 0; r < table.RowCount(); ++r) {
    QStringList cells;
    for (int c = 0; c < table.ColCount(); ++c) cells << FromCp1251(table.Cell(c, r));
    rows << cells.join('|');
  }
  return rows;
}

// The worked example as a table file and as CSV: 3 observations of 2 series.
const QByteArray kTableBytes = "3\r\n4\r\nT\r\n1\r\n2\r\n3\r\nA\r\n2\r\n4\r\n5\r\nB\r\n7\r\n8\r\n9\r\n";
const QByteArray kCsvBytes = "T;A;B\r\n1;2;7\r\n2;4;8\r\n3;5;9\r\n";
// Opened over the start-up table (5 observations, 1 series): the parameters
// take the file's shape, and the file's corner, titles and column 0 stay.
const QStringList kOpenedRows = {"T|A|B", "1|2|7", "2|4|8", "3|5|9"};
const QString kTableCut =
    QStringLiteral("Таблица больше допустимой (не более 600 наблюдений и 50 рядов): лишние строки и столбцы скрыты.");
// The first bytes of a spreadsheet workbook (a ZIP archive).
const QByteArray kWorkbookBytes("PK\x03\x04\x14\x00\x06\x00", 8);

// A table file of `cols` x `rows` cells, the data cells "1".
QByteArray TableOf(int cols, int rows) {
  QByteArray bytes = QByteArray::number(cols) + "\r\n" + QByteArray::number(rows) + "\r\n";
  for (int c = 0; c < cols; ++c) {
    for (int r = 0; r < rows; ++r) bytes += (c == 0 || r == 0 ? QByteArray("h") : QByteArray("1")) + "\r\n";
  }
  return bytes;
}

// The program's file dialogs, and the suffix each filter gives a typed
// name (none for the open dialog).
struct FileDialogCase {
  const char* name;
  QFileDialog* (*dialog)();
  QString title;
  QStringList filters;
  QStringList suffixes;
};
const FileDialogCase kFileDialogs[] = {
    {"open", [] { return Form1->OpenDialog1(); }, "Открытие файла данных",
     {kDataFilter, kTableFilter, kCsvFiles, kTextFiles, kAllFiles}, {}},
    {"save", [] { return Form1->SaveDialog1(); }, "Сохранение таблицы данных", {kTableFilter, kCsvFiles, kTextFiles},
     {"tdt", "csv", "txt"}},
    {"report", [] { return Form2->SaveReportDialog(); }, "Сохранение отчёта",
     {"Текст UTF-8 (*.txt)", "Текст Windows-1251 (*.txt)"}, {"txt", "txt"}},
    {"forecast", [] { return Form2->SaveForecastDialog(); }, "Сохранение прогноза", {kCsvFiles}, {"csv"}},
    {"chart", [] { return Form4->SaveDialog1(); }, "Сохранение графика",
     {"Рисунок PNG (*.png)", "Рисунок PNG, вдвое крупнее (*.png)", "Рисунок SVG (*.svg)"}, {"png", "png", "svg"}},
};

}  // namespace

class FilesTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void saveFormatFollowsTheName_data();
  void saveFormatFollowsTheName();
  void savedCsvOpensAsTheSameTable();
  void dialogsStartInTheLastFolder();
  void otherSaveDialogsStartInTheLastFolder();
  void tableBeyondTheLimitsIsCut_data();
  void tableBeyondTheLimitsIsCut();
  void fileDialogs_data();
  void fileDialogs();
  void startFileComesUpWithoutTheDialog_data();
  void startFileComesUpWithoutTheDialog();
  void droppedFile_data();
  void droppedFile();
  void csvWithoutACellIsRefused_data();
  void csvWithoutACellIsRefused();
  void qtTextsStayEnglishElsewhere();
  void saveWritesTheFilesOwnForm_data();
  void saveWritesTheFilesOwnForm();
  void captionShowsTheFile();
  void pastedTableBeyondTheLimitsSaysWhatItTook();

 private:
  void startWithOk();

  std::unique_ptr<AppFixture> app_;
  std::unique_ptr<QTemporaryDir> home_;
  QByteArray savedHome_;
};

void FilesTest::init() {
  // The dialogs start in the home folder: a fresh one per test.
  home_ = std::make_unique<QTemporaryDir>();
  savedHome_ = qgetenv("HOME");
  qputenv("HOME", QFile::encodeName(home_->path()));
}

void FilesTest::cleanup() {
  app_.reset();
  qputenv("HOME", savedHome_);
  home_.reset();
}

void FilesTest::startWithOk() {
  app_ = std::make_unique<AppFixture>();
  app_->Start(PressOk);
}

void FilesTest::saveFormatFollowsTheName_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QByteArray>("bytes");
  // The last row's empty value is quoted, so that the row reads back as part
  // of the table and not as a note below it.
  const QByteArray csv = "\xEF\xBB\xBFt/Y,Y1\r\n1,10\r\n2,\"1,5\"\r\n3,\"\"\r\n";
  const QByteArray table = "2\r\n4\r\nt/Y\r\n1\r\n2\r\n3\r\nY1\r\n10\r\n1,5\r\n\r\n";
  // Delimited text: CSV's encoding and line ends, tabs between the fields.
  const QByteArray text = "\xEF\xBB\xBFt/Y\tY1\r\n1\t10\r\n2\t\"1,5\"\r\n3\t\"\"\r\n";
  QTest::newRow("csv") << "t.csv" << csv;
  QTest::newRow("CSV in capitals") << "t.CSV" << csv;
  QTest::newRow("table file") << "t.tdt" << table;
  QTest::newRow("no extension") << "t" << table;
  QTest::newRow("another extension") << "t.dat" << table;
  QTest::newRow("delimited text") << "t.txt" << text;
  QTest::newRow("tab-separated values") << "t.TSV" << text;
}

// The save-as dialog then offers the saved file's format, its filter and
// its suffix.
void FilesTest::saveFormatFollowsTheName() {
  QFETCH(QString, name);
  QFETCH(QByteArray, bytes);
  startWithOk();
  Reshape(app_->document(), 3, 1);
  app_->document().Type(1, 1, "10");
  app_->document().Type(1, 2, "1,5");
  const QString path = home_->filePath(name);
  app_->seam.answers = {path};
  Form1->rsave->trigger();
  QVERIFY(app_->seam.messages.isEmpty());
  QCOMPARE(ReadFile(path), bytes);

  Form1->RsaveAs->trigger();  // cancelled
  QCOMPARE(app_->seam.dialogs.size(), 2);
  const QString suffix = QFileInfo(name).suffix().toLower();
  const bool csv = suffix == "csv";
  const bool text = suffix == "txt" || suffix == "tsv";
  QCOMPARE(app_->seam.dialogs[1].filter, csv ? kCsvFiles : text ? kTextFiles : kTableFilter);
  QCOMPARE(app_->seam.dialogs[1].suffix, QString::fromLatin1(csv ? "csv" : text ? "txt" : "tdt"));
}

void FilesTest::savedCsvOpensAsTheSameTable() {
  startWithOk();
  vega::Document& document = app_->document();
  const vega::DataTable& table = document.Table();
  const QStringList texts = {"Год", "a;b,c", "\"q\"", " 1.5 ", "x\ty", "-2E3"};
  for (int i = 0; i < texts.size(); ++i) document.Type(i % 2, i / 2, ToCp1251(texts[i]));
  const QStringList saved = Rows(table);
  const QString path = home_->filePath("round.csv");
  app_->seam.answers = {path, path};
  Form1->rsave->trigger();
  Form1->Rnew->trigger();
  document.Type(0, 0, "changed");
  Form1->Ropen->trigger();
  QVERIFY(app_->seam.messages.isEmpty());
  QCOMPARE(Rows(table), saved);
}

void FilesTest::dialogsStartInTheLastFolder() {
  QTemporaryDir saveFolder, openFolder;
  const QString opened = WriteFile(openFolder.path(), "y.tdt", kTableBytes);
  const QString current = QDir::currentPath();
  startWithOk();
  QCOMPARE(Form1->OpenDialog1()->nameFilters(), (QStringList{kDataFilter, kTableFilter, kCsvFiles, kTextFiles, kAllFiles}));
  app_->seam.answers = {QString(), saveFolder.filePath("x.csv"), opened};
  Form1->Ropen->trigger();  // cancelled
  Form1->rsave->trigger();
  Form1->Ropen->trigger();
  Form1->RsaveAs->trigger();  // cancelled
  Form1->Ropen->trigger();    // cancelled

  QVERIFY(app_->seam.messages.isEmpty());
  const auto& seen = app_->seam.dialogs;
  QCOMPARE(seen.size(), 5);
  const QString home = QDir(home_->path()).absolutePath();
  // Before any file: the home folder, both formats shown.
  QCOMPARE(seen[0].folder, home);
  QCOMPARE(seen[0].proposed, QString());
  QCOMPARE(seen[0].filter, kDataFilter);
  QCOMPARE(seen[1].folder, home);
  QCOMPARE(seen[1].proposed, QStringLiteral("Таблица1"));
  QCOMPARE(seen[1].filter, kTableFilter);
  QCOMPARE(seen[1].suffix, QStringLiteral("tdt"));
  // Then the folder and the format of the table last saved or opened.
  QCOMPARE(seen[2].folder, QDir(saveFolder.path()).absolutePath());
  QCOMPARE(seen[2].proposed, QString());
  QCOMPARE(seen[2].filter, kCsvFiles);
  QCOMPARE(seen[2].suffix, QString());
  QCOMPARE(seen[3].folder, QDir(openFolder.path()).absolutePath());
  QCOMPARE(seen[3].proposed, QStringLiteral("y.tdt"));
  QCOMPARE(seen[3].filter, kTableFilter);
  QCOMPARE(seen[3].suffix, QStringLiteral("tdt"));
  QCOMPARE(seen[4].folder, QDir(openFolder.path()).absolutePath());
  QCOMPARE(seen[4].proposed, QStringLiteral("y.tdt"));
  QCOMPARE(seen[4].filter, kTableFilter);
  QCOMPARE(QDir::currentPath(), current);
}

// The report, forecast and chart save dialogs follow the same folder, never
// the program's current folder.
void FilesTest::otherSaveDialogsStartInTheLastFolder() {
  QTemporaryDir openFolder, current;
  const QString opened = WriteFile(openFolder.path(), "y.tdt", kTableBytes);
  const QString before = QDir::currentPath();
  QDir::setCurrent(current.path());
  const auto restore = qScopeGuard([&before] { QDir::setCurrent(before); });
  startWithOk();
  const auto saveAll = [] {
    Form2->SaveReportAction->trigger();
    Form2->SaveForecastAction->trigger();
    Form4->ToolButton6->click();
  };
  saveAll();
  app_->seam.answers = {opened};
  Form1->Ropen->trigger();
  saveAll();

  QVERIFY(app_->seam.messages.isEmpty());
  const auto& seen = app_->seam.dialogs;
  QCOMPARE(seen.size(), 7);
  const QString home = QDir(home_->path()).absolutePath();
  const QStringList proposed = {"Отчёт.txt", "Прогноз.csv", "График.png"};
  for (int i = 0; i < 3; ++i) {
    QCOMPARE(seen[i].folder, home);
    QCOMPARE(seen[4 + i].folder, QDir(openFolder.path()).absolutePath());
    QCOMPARE(seen[i].proposed, proposed[i]);
    QCOMPARE(seen[4 + i].proposed, proposed[i]);
  }
}

void FilesTest::tableBeyondTheLimitsIsCut_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<int>("colCount");
  QTest::addColumn<int>("rowCount");
  QTest::addColumn<QString>("message");
  QTest::addColumn<QString>("hidden");  // the cell beyond the shape's last column, row 1

  QTest::newRow("rows") << "tall.tdt" << TableOf(2, 1001) << 2 << 601 << kTableCut << "";
  QTest::newRow("series") << "wide.tdt" << TableOf(61, 4) << 51 << 4 << kTableCut << "1";
  // Delimited text keeps only what it takes.
  QString wide = "t";
  for (int c = 1; c <= 52; ++c) wide += ";Y" + QString::number(c);
  QTest::newRow("csv") << "wide.csv" << (wide + "\r\n1" + QString(";1").repeated(52) + "\r\n").toUtf8() << 51 << 2
                       << QStringLiteral("Таблица больше допустимой (не более 600 наблюдений и 50 рядов): взяты первые 50 рядов.")
                       << "";
}

// Also when the parameters are at the limit already (no change action runs):
// the table is cut to the limits and the user told once, each time.
void FilesTest::tableBeyondTheLimitsIsCut() {
  QFETCH(QString, name);
  QFETCH(QByteArray, bytes);
  QFETCH(int, colCount);
  QFETCH(int, rowCount);
  QFETCH(QString, message);
  QFETCH(QString, hidden);

  const QString path = WriteFile(home_->path(), name, bytes);
  startWithOk();
  app_->seam.answers = {path, path};
  Form1->Ropen->trigger();
  Form1->Ropen->trigger();

  const auto& messages = app_->seam.messages;
  QCOMPARE(messages.size(), 2);
  for (const auto& shown : messages) {
    QCOMPARE(shown.text, message);
    QCOMPARE(shown.caption, kTitle);
    QCOMPARE(shown.icon, QMessageBox::Information);
  }
  const vega::Document& ws = app_->document();
  QCOMPARE(ws.Table().ColCount(), colCount);
  QCOMPARE(ws.Table().RowCount(), rowCount);
  QCOMPARE(ws.Parameters().SeriesCount(), colCount - 1);
  QCOMPARE(ws.Parameters().DataRows(), rowCount - 1);
  QCOMPARE(Form1->StringGrid1->model()->rowCount(), rowCount - 1);
  // A table file's cells beyond stay stored, outside the shape.
  QCOMPARE(QString::fromStdString(ws.Table().Cell(colCount, 1)), hidden);
}

void FilesTest::fileDialogs_data() {
  QTest::addColumn<int>("which");
  for (int i = 0; i < static_cast<int>(std::size(kFileDialogs)); ++i) QTest::newRow(kFileDialogs[i].name) << i;
}

// Each dialog is built when it is first asked for, not with its window, and
// then kept. A save dialog asks before it replaces a file, and a name typed
// without a suffix gets that of the filter the user picks.
void FilesTest::fileDialogs() {
  QFETCH(int, which);
  const FileDialogCase& expected = kFileDialogs[which];
  startWithOk();
  const auto builtDialogs = [] {
    int count = 0;
    for (QWidget* widget : QApplication::allWidgets()) count += qobject_cast<QFileDialog*>(widget) != nullptr;
    return count;
  };
  QCOMPARE(builtDialogs(), 0);
  QFileDialog* dialog = expected.dialog();
  QCOMPARE(expected.dialog(), dialog);
  QCOMPARE(builtDialogs(), 1);

  QCOMPARE(dialog->windowTitle(), expected.title);
  QCOMPARE(dialog->nameFilters(), expected.filters);
  QCOMPARE(dialog->acceptMode(), expected.suffixes.isEmpty() ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
  QVERIFY(dialog->testOption(QFileDialog::DontUseNativeDialog));
  QVERIFY(!dialog->testOption(QFileDialog::DontConfirmOverwrite));
  auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
  QVERIFY(types != nullptr);
  dialog->show();
  QVERIFY(QTest::qWaitForWindowExposed(dialog));
  const auto closeDialog = qScopeGuard([dialog] { dialog->hide(); });
  // Down through the filters, then up to the first again.
  QStringList suffixes{dialog->defaultSuffix()};
  for (int i = 1; i < types->count(); ++i) {
    QTest::keyClick(types, Qt::Key_Down);
    suffixes << dialog->defaultSuffix();
  }
  QTest::keyClick(types, Qt::Key_Home);
  suffixes << dialog->defaultSuffix();
  const QStringList open(types->count() + 1, QString());
  QCOMPARE(suffixes, expected.suffixes.isEmpty() ? open : expected.suffixes + expected.suffixes.mid(0, 1));
}

void FilesTest::startFileComesUpWithoutTheDialog_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QByteArray>("bytes");  // null: no file at all
  QTest::addColumn<QStringList>("table");  // empty: the dialog came, with the start-up shape
  QTest::addColumn<QString>("message");    // %1: the file's full name

  QTest::newRow("table file") << "t.tdt" << kTableBytes << kOpenedRows << QString();
  QTest::newRow("csv") << "t.csv" << kCsvBytes << kOpenedRows << QString();
  QTest::newRow("cut to the limits") << "wide.tdt" << TableOf(61, 2)
                                     << QStringList{"h" + QString("|h").repeated(50), "h" + QString("|1").repeated(50)}
                                     << kTableCut;
  QTest::newRow("missing file") << "none.tdt" << QByteArray() << QStringList() << "Cannot open file %1.";
  QTest::newRow("unclosed quote") << "q.csv" << QByteArray("T;\"A\r\n") << QStringList()
                                  << "Ошибка в файле %1: незакрытая кавычка в строке 1.";
  QTest::newRow("no cell") << "e.csv" << QByteArray(";\r\n\r\n") << QStringList() << "Файл %1 не содержит таблицы.";
}

// "vega FILE": the window comes up at once with the file's table; the
// start-up dialog comes only when the file cannot be opened, after its
// message.
void FilesTest::startFileComesUpWithoutTheDialog() {
  QFETCH(QString, name);
  QFETCH(QByteArray, bytes);
  QFETCH(QStringList, table);
  QFETCH(QString, message);

  const QString path = bytes.isNull() ? home_->filePath(name) : WriteFile(home_->path(), name, bytes);
  app_ = std::make_unique<AppFixture>();
  Form1->SetStartFile(path);
  bool ran = false, dialog = false;
  qsizetype messagesBefore = -1;
  app_->Start([&] {
    ran = true;
    dialog = QApplication::activeModalWidget() == Form3;
    messagesBefore = app_->seam.messages.size();
    if (dialog) PressOk();
  });
  QTRY_VERIFY(ran);

  QCOMPARE(dialog, table.isEmpty());
  QCOMPARE(messagesBefore, message.isEmpty() ? 0 : 1);
  QCOMPARE(app_->seam.messages.size(), messagesBefore);
  if (!message.isEmpty()) {
    QCOMPARE(app_->seam.messages[0].text, message.contains("%1") ? message.arg(path) : message);
    QCOMPARE(app_->seam.messages[0].caption, kTitle);
    QCOMPARE(app_->seam.messages[0].icon, table.isEmpty() ? QMessageBox::Critical : QMessageBox::Information);
  }
  const vega::Document& ws = app_->document();
  const QStringList startUp = {"t/Y|Y1", "1|", "2|", "3|", "4|", "5|"};
  QCOMPARE(Rows(ws.Table()), table.isEmpty() ? startUp : table);
  QCOMPARE(ws.Parameters().SeriesCount(), ws.Table().ColCount() - 1);
  QCOMPARE(ws.Parameters().DataRows(), ws.Table().RowCount() - 1);
  QCOMPARE(ws.Parameters().LeadPeriod(), 2);
  QVERIFY(Form1->isVisible());
  // The table the run starts with is no change to undo, and no change to save.
  QVERIFY(!Form1->Rundo->isEnabled());
  QVERIFY(!app_->document().IsChanged());
}

void FilesTest::droppedFile_data() {
  // Files written with the worked example, "-" a missing one, or addresses.
  QTest::addColumn<QStringList>("names");
  QTest::addColumn<bool>("accepted");
  QTest::addColumn<QStringList>("table");  // after the drop
  QTest::addColumn<QString>("message");    // %1: the file's full name

  const QStringList startUp = {"t/Y|Y1", "1|", "2|", "3|", "4|", "5|"};
  QTest::newRow("csv") << QStringList{"d.csv"} << true << kOpenedRows << QString();
  QTest::newRow("table file in capitals") << QStringList{"d.TDT"} << true << kOpenedRows << QString();
  // Any name: read by what it is.
  QTest::newRow("another extension") << QStringList{"d.txt"} << true << kOpenedRows << QString();
  QTest::newRow("no extension") << QStringList{"d"} << true << kOpenedRows << QString();
  QTest::newRow("two files") << QStringList{"d.csv", "e.csv"} << false << startUp << QString();
  QTest::newRow("missing file") << QStringList{"-gone.tdt"} << true << startUp << "Cannot open file %1.";
  // Taken, so that the open command can tell the user what to do with it.
  for (const char* name : {"d.xlsx", "d.XLS", "d.ods"}) {
    QTest::newRow(name) << QStringList{name} << true << startUp << "*";
  }
  QTest::newRow("Russian name with spaces") << QStringList{"Прогноз на год.tdt"} << true << kOpenedRows << QString();
  QTest::newRow("remote file") << QStringList{"https://example.org/d.tdt"} << false << startUp << QString();
  QTest::newRow("folder") << QStringList{"/"} << false << startUp << QString();
}

void FilesTest::droppedFile() {
  QFETCH(QStringList, names);
  QFETCH(bool, accepted);
  QFETCH(QStringList, table);
  QFETCH(QString, message);

  QList<QUrl> urls;
  for (const QString& name : names) {
    if (name.contains("://")) {
      urls << QUrl(name);
      continue;
    }
    if (name == "/") {
      urls << QUrl::fromLocalFile(home_->path());
      continue;
    }
    const bool missing = name.startsWith('-');
    const QString suffix = QFileInfo(name).suffix().toLower();
    const QByteArray& bytes = suffix == "csv" ? kCsvBytes : suffix == "tdt" || suffix == "txt" || suffix.isEmpty() ? kTableBytes
                                                                                              : kWorkbookBytes;
    const QString path = missing ? home_->filePath(name.mid(1)) : WriteFile(home_->path(), name, bytes);
    urls << QUrl::fromLocalFile(path);
  }
  startWithOk();
  QVERIFY(QTest::qWaitForWindowExposed(Form1));
  app_->document().SetChartPage(2);
  QMimeData data;
  data.setUrls(urls);
  // Sent to the window, as a drag from a file manager arrives: Qt hands it
  // to the widget under the pointer that takes drops, here over the grid.
  QWidget* viewport = Form1->StringGrid1->viewport();
  const QPointF at = viewport->mapTo(Form1, viewport->rect().center());
  QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(Form1->windowHandle(), &enter);
  QCOMPARE(enter.isAccepted(), accepted);
  if (accepted) {
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Form1->windowHandle(), &drop);
    QVERIFY(drop.isAccepted());
    // The file is opened once the drop is over.
    QCoreApplication::sendPostedEvents(Form1, QEvent::MetaCall);
  } else {
    QDragLeaveEvent leave;
    QApplication::sendEvent(Form1->windowHandle(), &leave);
  }

  QCOMPARE(Rows(app_->document().Table()), table);
  QCOMPARE(app_->document().ChartPageIndex(), accepted && message.isEmpty() ? 0 : 2);
  QCOMPARE(app_->document().Parameters().SeriesCount(), table.constFirst().count('|'));
  QCOMPARE(app_->document().Parameters().DataRows(), table.size() - 1);
  QCOMPARE(app_->seam.messages.size(), message.isEmpty() ? 0 : 1);
  if (!message.isEmpty() && message != "*") QCOMPARE(app_->seam.messages[0].text, message.arg(urls[0].toLocalFile()));
}

// Qt's Russian translation is for Russian locales only (this test runs
// under C.UTF-8).
void FilesTest::csvWithoutACellIsRefused_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QByteArray>("bytes");
  QTest::newRow("empty") << "empty.csv" << QByteArray("");
  QTest::newRow("line breaks") << "breaks.csv" << QByteArray("\r\n\r\n\n");
  QTest::newRow("separators, blanks and a mark") << "blanks.CSV" << QByteArray("\xEF\xBB\xBF;; \t,\r\n ;\r\n");
  // Read as CSV for its mark, whatever its name.
  QTest::newRow("unicode text") << "unicode.txt" << QByteArray("\xFF\xFE\t\0\r\0\n\0", 8);
}

// A CSV file with nothing but line breaks, separators and blanks is no
// table: the open command says so, and the table that was there stays, with
// its file, its changes and its undo history.
void FilesTest::csvWithoutACellIsRefused() {
  QFETCH(QString, name);
  QFETCH(QByteArray, bytes);
  const QString table = WriteFile(home_->path(), "t.csv", kCsvBytes);
  const QString path = WriteFile(home_->path(), name, bytes);
  startWithOk();
  app_->seam.answers = {table, path};
  Form1->Ropen->trigger();
  app_->document().Type(1, 1, "5");
  app_->document().SetChartPage(2);
  const QStringList before = Rows(app_->document().Table());
  Form1->Ropen->trigger();

  QCOMPARE(app_->seam.messages.size(), 1);
  QCOMPARE(app_->seam.messages[0].text, QStringLiteral("Файл %1 не содержит таблицы.").arg(path));
  QCOMPARE(app_->seam.messages[0].caption, kTitle);
  QCOMPARE(app_->seam.messages[0].icon, QMessageBox::Critical);
  const vega::Document& ws = app_->document();
  QCOMPARE(Rows(ws.Table()), before);
  QCOMPARE(before.constFirst(), QStringLiteral("T|A|B"));
  QCOMPARE(ws.Parameters().SeriesCount(), 2);
  QCOMPARE(ws.Parameters().DataRows(), 3);
  QCOMPARE(ws.ChartPageIndex(), 2);
  QCOMPARE(QFile::decodeName(QByteArray::fromStdString(ws.FileName())), table);
  QVERIFY(ws.IsChanged());
  QVERIFY(Form1->Rundo->isEnabled());
  QCOMPARE(Form1->StringGrid1->model()->columnCount(), 2);
}

void FilesTest::qtTextsStayEnglishElsewhere() {
  app_ = std::make_unique<AppFixture>();
  QFileDialog* dialog = Form1->SaveDialog1();
  dialog->show();
  QVERIFY(QTest::qWaitForWindowExposed(dialog));
  const auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
  QVERIFY(buttons != nullptr);
  QStringList texts;
  for (const QAbstractButton* button : buttons->buttons()) texts << button->text();
  dialog->hide();
  QCOMPARE(texts, (QStringList{QStringLiteral("&Save"), QStringLiteral("Cancel")}));
}

// "Сохранить" writes a delimited text file in the form it was read in: its
// separator, decimal separator, encoding, byte-order mark and line ends.
// When the file had lines outside the table it asks first: "Сохранить как…"
// (the default) writes elsewhere in the program's own CSV, "Заменить" writes
// the file, "Отмена" writes nothing.
void FilesTest::saveWritesTheFilesOwnForm_data() {
  QTest::addColumn<QByteArray>("file");
  QTest::addColumn<bool>("asked");
  QTest::addColumn<QMessageBox::StandardButton>("answer");
  QTest::addColumn<QByteArray>("written");  // the file afterwards
  QTest::addColumn<QByteArray>("savedAs");  // the file chosen by "Сохранить как…", if any

  // Windows-1251, ";", decimal commas, LF, no mark; the cell typed "3.5".
  const QByteArray plain = "\xC3\xEE\xE4;Y\n2012;1 512,3\n2013;2,5\n";
  const QByteArray plainSaved = "\xC3\xEE\xE4;Y\n2012;1512,3\n2013;3,5\n";
  QTest::newRow("no lines outside") << plain << false << QMessageBox::NoButton << plainSaved << QByteArray();
  const QByteArray titled = "\xD2\xE0\xE1\xEB\xE8\xF6\xE0 1, 2012;\n" + plain + "\xC8\xF1\xF2\xEE\xF7\xED\xE8\xEA;\n";
  QTest::newRow("titled, replaced") << titled << true << QMessageBox::Yes << plainSaved << QByteArray();
  QTest::newRow("titled, saved as") << titled << true << QMessageBox::Save << titled
                                    << QByteArray("\xEF\xBB\xBF\xD0\x93\xD0\xBE\xD0\xB4,Y\r\n2012,1512.3\r\n2013,3.5\r\n");
  QTest::newRow("titled, cancelled") << titled << true << QMessageBox::Cancel << titled << QByteArray();
  // UTF-16 with its mark, tabs and CR LF, as a spreadsheet's "Unicode text".
  const auto utf16 = [](const QString& text) {
    return QByteArray("\xFF\xFE") + QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
  };
  const QByteArray wide = utf16(QStringLiteral("Год\tZ\r\n1\t2,5\r\n2\t4\r\n"));
  const QByteArray wideSaved = utf16(QStringLiteral("Год\tZ\r\n1\t2,5\r\n2\t3,5\r\n"));
  QTest::newRow("unicode text") << wide << false << QMessageBox::NoButton << wideSaved << QByteArray();
}

void FilesTest::saveWritesTheFilesOwnForm() {
  QFETCH(QByteArray, file);
  QFETCH(bool, asked);
  QFETCH(QMessageBox::StandardButton, answer);
  QFETCH(QByteArray, written);
  QFETCH(QByteArray, savedAs);

  const QString path = WriteFile(home_->path(), QStringLiteral("выпуск.txt"), file);
  const QString other = home_->filePath(QStringLiteral("copy.csv"));
  startWithOk();
  app_->seam.answers = {path, other};
  app_->seam.questionAnswers << answer;
  Form1->Ropen->trigger();
  QVERIFY(app_->seam.messages.isEmpty());
  app_->document().StartTyping(1, 2);
  app_->document().Type(1, 2, "3.5");
  app_->document().FinishTyping();
  Form1->rsave->trigger();

  QVERIFY(app_->seam.messages.isEmpty());
  QCOMPARE(app_->seam.questions.size(), asked ? 1 : 0);
  if (asked) {
    const RecordingSeam::Question& question = app_->seam.questions[0];
    QCOMPARE(question.text, QStringLiteral("Файл «выпуск.txt» содержит строки вне таблицы (заголовки, примечания или "
                                           "не взятые наблюдения); при сохранении они пропадут."));
    QCOMPARE(question.caption, QStringLiteral("ВЕГА"));
    QCOMPARE(question.icon, QMessageBox::Warning);
    QCOMPARE(question.choices.size(), 3);
    QCOMPARE(question.choices[0].text, QStringLiteral("Сохранить как…"));
    QCOMPARE(question.choices[1].text, QStringLiteral("Заменить"));
    QCOMPARE(question.choices[2].text, QStringLiteral("Отмена"));
    QCOMPARE(question.defaultButton, question.choices[0].button);
    QCOMPARE(question.escape, question.choices[2].button);
  }
  QCOMPARE(ReadFile(path), written);
  QCOMPARE(QFile::exists(other), !savedAs.isEmpty());
  if (!savedAs.isEmpty()) QCOMPARE(ReadFile(other), savedAs);
  QCOMPARE(app_->document().IsChanged(), answer == QMessageBox::Cancel);
  // Saved, the file holds the table alone: the next save asks nothing.
  if (answer == QMessageBox::Yes) {
    Form1->rsave->trigger();
    QCOMPARE(app_->seam.questions.size(), 1);
  }
}

// The caption is the specified one while no file is current; then the
// file's name, "*" while the table is changed, and the specified caption.
void FilesTest::captionShowsTheFile() {
  const QString caption = QStringLiteral(" Расчёт методом экстраполяции трендов");
  startWithOk();
  QCOMPARE(Form1->windowTitle(), caption);
  app_->document().Type(1, 1, "5");
  QCOMPARE(Form1->windowTitle(), caption);
  const QString saved = home_->filePath(QStringLiteral("выпуск.csv"));
  const QString opened = WriteFile(home_->path(), QStringLiteral("план.txt"), "t;Y\n1;2\n");
  app_->seam.answers = {saved, opened};
  Form1->rsave->trigger();
  QCOMPARE(Form1->windowTitle(), QStringLiteral("выпуск.csv — Расчёт методом экстраполяции трендов"));
  app_->document().Type(1, 1, "3");
  QCOMPARE(Form1->windowTitle(), QStringLiteral("выпуск.csv* — Расчёт методом экстраполяции трендов"));
  Form1->rsave->trigger();
  QCOMPARE(Form1->windowTitle(), QStringLiteral("выпуск.csv — Расчёт методом экстраполяции трендов"));
  Form1->Ropen->trigger();
  QCOMPARE(Form1->windowTitle(), QStringLiteral("план.txt — Расчёт методом экстраполяции трендов"));
  QVERIFY(app_->seam.messages.isEmpty());
  // Only the main window's caption: the application's display name stays.
  QCOMPARE(QApplication::applicationDisplayName(), QApplication::applicationName());
}

// "Вставить таблицу" reads the clipboard as a CSV file: beyond the limits it
// takes the most recent observations and says so.
void FilesTest::pastedTableBeyondTheLimitsSaysWhatItTook() {
  startWithOk();
  QString text = QStringLiteral("t\tY\n");
  for (int r = 1; r <= 700; ++r) text += QString::number(2000 + r) + "\t" + QString::number(r) + "\n";
  QGuiApplication::clipboard()->setText(text);
  Form1->RpasteTable->trigger();
  QCOMPARE(app_->seam.messages.size(), 1);
  QCOMPARE(app_->seam.messages[0].text,
           QStringLiteral("Таблица больше допустимой (не более 600 наблюдений и 50 рядов): взяты наблюдения 101–700."));
  QCOMPARE(app_->document().Table().RowCount(), 601);
  QCOMPARE(app_->document().Table().Cell(1, 1), "101");
}

QTEST_MAIN(FilesTest)
#include "files_test.moc"
