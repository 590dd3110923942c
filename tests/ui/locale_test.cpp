// Under the users' locale (ru_RU.UTF-8) the decimal separator is ",": read
// at start-up, as the program does, it governs what the cells accept and
// what the report prints.
#include <QApplication>
#include <QAbstractButton>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QtTest>
#include <clocale>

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
  void aPointIsAnInputError();
  void pastedPointsBecomeCommas();
  void fileDialogsSpeakRussian();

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
    grid->setCurrentIndex(grid->model()->index(r, 0));
    QTest::keyClick(grid, Qt::Key_F2);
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

void LocaleTest::aPointIsAnInputError() {
  startWith({"2.5", "4", "5", "4", "5"});
  Form1->Rasch->trigger();
  QCOMPARE(app_->seam.messages.size(), 1);
  QCOMPARE(app_->seam.messages[0].text, QStringLiteral("Ошибка ввода.\nЗаполните таблицу полностью!"));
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

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  LocaleTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "locale_test.moc"
