// Workbooks in the windows: the open command asks "Выбор листа" when more
// than one sheet holds a cell, Отмена changes nothing, and "Сохранить" never
// writes the workbook.
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include "core/cp1251.h"
#include "core/document.h"
#include "tests/ui/app_fixture.h"
#include "ui/main_window.h"
#include "ui/sheet_dialog.h"

namespace {

const QString kBooks = QStringLiteral(VEGA_WORKBOOKS_DIR);
const QStringList kFirstSheet = {"Дата|Выручка, млн руб.|Доля экспорта|Прибыль, руб.",
                                 "31.12.2018|1512.3|0.125|20500.5"};
const QStringList kSecondSheet = {"Год|Численность, чел.", "2018|1250"};

// The table's first two rows.
QStringList Head(const vega::DataTable& table) {
  QStringList rows;
  for (int r = 0; r < 2 && r < table.RowCount(); ++r) {
    QStringList cells;
    for (int c = 0; c < table.ColCount(); ++c) cells << QString::fromStdString(vega::Cp1251ToUtf8(table.Cell(c, r)));
    rows << cells.join('|');
  }
  return rows;
}

QByteArray Bytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

class SheetChoiceTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();
  void theSheetIsChosen_data();
  void theSheetIsChosen();
  void oneSheetWithCellsIsNotAsked();
  void saveNeverWritesTheWorkbook();

 private:
  // A copy of a committed workbook in the test's folder.
  QString Copy(const QString& name);
  // Opens `path` with Ctrl+O; `inDialog` answers the sheet dialog if it comes.
  bool Open(const QString& path, const std::function<void(SheetDialog&)>& inDialog);

  std::unique_ptr<AppFixture> app_;
  std::unique_ptr<QTemporaryDir> dir_;
};

void SheetChoiceTest::init() {
  dir_ = std::make_unique<QTemporaryDir>();
  app_ = std::make_unique<AppFixture>();
  app_->Start(PressOk);
}

void SheetChoiceTest::cleanup() {
  app_.reset();
  dir_.reset();
}

QString SheetChoiceTest::Copy(const QString& name) {
  const QString path = dir_->filePath(name);
  QFile::copy(kBooks + "/" + name, path);
  return path;
}

bool SheetChoiceTest::Open(const QString& path, const std::function<void(SheetDialog&)>& inDialog) {
  bool asked = false;
  WhenModal([&] {
    auto* dialog = qobject_cast<SheetDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr) return;
    asked = true;
    inDialog(*dialog);
  });
  app_->seam.answers << path;
  Form1->Ropen->trigger();
  // A dialog that never came leaves the waiting action to the next modal
  // window: none comes, so it is dropped here.
  QApplication::processEvents();
  return asked;
}

void SheetChoiceTest::theSheetIsChosen_data() {
  QTest::addColumn<QString>("book");
  QTest::addColumn<int>("row");          // the sheet clicked; -1 for none
  QTest::addColumn<bool>("cancel");      // Отмена instead of Открыть
  QTest::addColumn<QStringList>("head");  // empty: the table as it was

  for (const char* book : {"statistics.xlsx", "statistics.ods"}) {
    QTest::addRow("%s first", book) << book << -1 << false << kFirstSheet;
    QTest::addRow("%s second", book) << book << 1 << false << kSecondSheet;
    QTest::addRow("%s cancelled", book) << book << 1 << true << QStringList();
  }
}

void SheetChoiceTest::theSheetIsChosen() {
  QFETCH(QString, book);
  QFETCH(int, row);
  QFETCH(bool, cancel);
  QFETCH(QStringList, head);

  const QStringList before = Head(app_->document().Table());
  const QString path = Copy(book);
  const bool asked = Open(path, [&](SheetDialog& dialog) {
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Выбор листа"));
    const auto* label = dialog.findChild<QLabel*>();
    QVERIFY(label != nullptr);
    QCOMPARE(label->text(), QStringLiteral("В книге несколько листов. Выберите лист:"));
    QCOMPARE(dialog.sheetList()->count(), 2);
    QCOMPARE(dialog.sheetList()->item(0)->text(), QStringLiteral("Показатели"));
    QCOMPARE(dialog.sheetList()->item(1)->text(), QStringLiteral("Численность"));
    QCOMPARE(dialog.sheetList()->currentRow(), 0);
    QCOMPARE(dialog.openButton()->text(), QStringLiteral("Открыть"));
    QCOMPARE(dialog.cancelButton()->text(), QStringLiteral("Отмена"));
    QVERIFY(dialog.openButton()->isDefault());
    if (row >= 0) {
      const QRect item = dialog.sheetList()->visualItemRect(dialog.sheetList()->item(row));
      QTest::mouseClick(dialog.sheetList()->viewport(), Qt::LeftButton, Qt::NoModifier, item.center());
    }
    QTest::mouseClick(cancel ? dialog.cancelButton() : dialog.openButton(), Qt::LeftButton);
  });
  QVERIFY(asked);
  QVERIFY(app_->seam.messages.isEmpty());
  const vega::Document& document = app_->document();
  if (head.isEmpty()) {
    QCOMPARE(Head(document.Table()), before);
    QCOMPARE(document.FileName(), std::string());
    QVERIFY(!document.IsChanged());
    return;
  }
  QCOMPARE(Head(document.Table()), head);
  QCOMPARE(QString::fromStdString(document.FileName()), path);
  QCOMPARE(document.Parameters().SeriesCount(), document.Table().ColCount() - 1);
  QCOMPARE(document.Parameters().DataRows(), document.Table().RowCount() - 1);
}

// A chart sheet and an empty sheet before the one sheet with cells: no
// question.
void SheetChoiceTest::oneSheetWithCellsIsNotAsked() {
  QVERIFY(!Open(Copy("strict.xlsx"), [](SheetDialog&) {}));
  QVERIFY(app_->seam.messages.isEmpty());
  QCOMPARE(Head(app_->document().Table()), (QStringList{"t/Y|Y1|Y2", "1|0|43831"}));
}

// "Сохранить" after a workbook acts as "Сохранить как…" with the workbook's
// name and .csv; the workbook keeps its bytes, also after "Отмена" there.
void SheetChoiceTest::saveNeverWritesTheWorkbook() {
  const QString path = Copy("strict.xlsx");
  const QByteArray bytes = Bytes(path);
  Open(path, [](SheetDialog&) {});
  // The open dialog comes back showing the workbooks.
  Form1->Ropen->trigger();  // cancelled
  QCOMPARE(app_->seam.dialogs.size(), 2);
  QCOMPARE(app_->seam.dialogs[1].filter, QStringLiteral("Книги электронных таблиц (*.xlsx *.ods)"));
  const QString csv = dir_->filePath("strict.csv");
  Form1->rsave->trigger();  // cancelled
  app_->seam.answers << csv;
  Form1->rsave->trigger();
  QCOMPARE(app_->seam.dialogs.size(), 4);  // the open dialog twice, then the save dialog twice
  for (int i = 2; i < 4; ++i) {
    QCOMPARE(app_->seam.dialogs[i].title, QStringLiteral("Сохранение таблицы данных"));
    QCOMPARE(app_->seam.dialogs[i].proposed, QStringLiteral("strict.csv"));
    QCOMPARE(app_->seam.dialogs[i].filter, QStringLiteral("Файлы CSV (*.csv)"));
  }
  QCOMPARE(Bytes(path), bytes);
  QVERIFY(Bytes(csv).startsWith("\xEF\xBB\xBF"));
  QCOMPARE(QString::fromStdString(app_->document().FileName()), csv);
}

QTEST_MAIN(SheetChoiceTest)
#include "sheet_choice_test.moc"
