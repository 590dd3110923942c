/*
 * Runs the program's windows inside a test and stands in for the user: file dialogs are answered
 * from prepared lists, modal windows by a queued callback, and cells by key events sent to the
 * grid's editor. Start queues the dialog's answer before it shows the main window, since a modal
 * loop would hold up any code after it. The other helpers work on the document or the disk
 * directly, so a test can set a shape or compare states without the windows.
 */
#include "tests/ui/app_fixture.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <clocale>

#include "ui/data_grid.h"
#include "ui/desktop_open.h"
#include "ui/long_work.h"
#include "ui/main_window.h"
#include "ui/parameters_dialog.h"
#include "ui/text.h"

QString FileAnsweringSeam::RunFileDialog(QFileDialog& dialog) {
  const auto* nameField = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  // Recorded before a prepared filter is selected, so `filter` is the one the program proposed.
  // Once `answers` runs out, the result is the same empty text as a cancelled dialog.
  dialogs.append({dialog.windowTitle(), nameField != nullptr ? nameField->text() : QString(),
                  dialog.directory().absolutePath(), dialog.selectedNameFilter(), dialog.defaultSuffix()});
  if (!filterAnswers.isEmpty()) dialog.selectNameFilter(filterAnswers.takeFirst());
  return answers.isEmpty() ? QString() : answers.takeFirst();
}

void FileAnsweringSeam::OpenDocument(const QString& fileName, QObject* context, std::function<void()> failed) {
  if (realDesktop) {
    OpenInDesktop(fileName, context, std::move(failed));
  } else {
    RecordingSeam::OpenDocument(fileName, context, std::move(failed));
  }
}

namespace {

// Read once, as the program does at start-up, then the numeric locale goes
// back to "C", so a second reading would find "." whatever the user's.
vega::LocaleSeparators ReadSeparators() {
  const vega::LocaleSeparators separators = vega::LocaleSeparatorsOf(*std::localeconv());
  std::setlocale(LC_NUMERIC, "C");
  return separators;
}

const vega::LocaleSeparators& Separators() {
  // Kept for the whole process: later fixtures get the separators read for the first one.
  static const vega::LocaleSeparators separators = ReadSeparators();
  return separators;
}

}  // namespace

AppFixture::AppFixture(int recoveryDelayMs)
    : windows_(std::make_unique<AppWindows>(Separators(), recoveryDelayMs)) {}

void AppFixture::Start(const std::function<void()>& inDialog) {
  WhenModal(inDialog);
  Form1->show();
  QApplication::setActiveWindow(Form1);
}

// The windows go first, while `seam` is still alive.
AppFixture::~AppFixture() { windows_.reset(); }

void WhenModal(const std::function<void()>& action) {
  // `action` is captured by value, as the caller's function may be gone when the timer fires.
  QTimer::singleShot(0, qApp, [action] {
    // Long work processes the events without a loop of its own: the modal
    // window comes after it.
    if (LongWorkUnderWay()) {
      WhenModal(action);
      return;
    }
    // Noted before the action, which may close this window or open another. With no modal window
    // the action still runs.
    QWidget* modal = QApplication::activeModalWidget();
    action();
    if (modal != nullptr && modal->isVisible()) modal->close();
  });
}

void PressOk() { QTest::mouseClick(Form3->Button1, Qt::LeftButton); }

void TypeIntoCell(int col, int row, const QString& text) {
  DataGrid* grid = Form1->StringGrid1;
  QApplication::setActiveWindow(Form1);
  // A failed check returns from this helper only; the calling test goes on.
  QVERIFY(QTest::qWaitFor([] { return QApplication::activeWindow() == Form1; }));
  grid->setFocus();
  grid->selectCells(QRect(col, row, 1, 1));
  QTest::keyClick(grid, Qt::Key_F2);
  auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  QVERIFY(editor != nullptr);
  // The first character typed replaces the old contents; an empty `text` leaves them as they are.
  editor->selectAll();
  // One key event per character, Cyrillic ones included.
  for (const QChar ch : text) QTest::sendKeyEvent(QTest::Click, editor, Qt::Key_unknown, QString(ch), Qt::NoModifier);
  // Enter closes the editor once control is back in the event loop.
  QTest::keyClick(editor, Qt::Key_Return);
  QTRY_VERIFY(!grid->isEditing());
}

QString WriteFile(const QString& folder, const QString& name, const QByteArray& bytes) {
  const QString path = QDir(folder).filePath(name);
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) return QString();
  return path;
}

void Reshape(vega::Document& document, int rows, int series) {
  document.StartParameters();
  document.SetDataRows(rows);
  document.SetSeriesCount(series);
  document.ApplyParameters();
  document.FinishParameters();
}

QStringList TableState(const vega::Document& document) {
  const vega::DataTable& table = document.Table();
  const vega::TableParameters& parameters = document.Parameters();
  QStringList state{QStringLiteral("shape %1x%2 fixed %3,%4 parameters %5 %6 %7 page %8")
                        .arg(table.ColCount())
                        .arg(table.RowCount())
                        .arg(table.FixedCols())
                        .arg(table.FixedRows())
                        .arg(parameters.DataRows())
                        .arg(parameters.SeriesCount())
                        .arg(parameters.LeadPeriod())
                        .arg(document.ChartPageIndex())};
  for (int col = 0; col < table.StoredColCount(); ++col) {
    for (int row = 0; row < table.StoredRowCount(col); ++row) {
      const std::string& cell = table.Cell(col, row);
      // The cell's text is substituted last, so a "%1" inside it stays as it is. Empty cells are
      // skipped, so a cleared cell and one never filled compare equal. A 5 in column 1, row 2
      // gives "1,2=5".
      if (!cell.empty()) state << QStringLiteral("%1,%2=%3").arg(col).arg(row).arg(FromCp1251(cell));
    }
  }
  return state;
}
