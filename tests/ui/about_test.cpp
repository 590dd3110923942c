// The About window: the link's colour after pointer movements, the link
// opening the web page on any mouse button, and OK as the only way out.
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>
#include <QtTest>
#include <memory>

#include "tests/ui/recording_seam.h"
#include "ui/about_window.h"

// Qt Test calls init and cleanup around every data row, so each row starts with a new window and
// an empty record.
class AboutTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void linkColour_data();
  void linkColour();
  void anyButtonOnTheLinkOpensThePage_data();
  void anyButtonOnTheLinkOpensThePage();
  void onlyOkCloses_data();
  void onlyOkCloses();

 private:
  QWidget* target(const QString& name) const;

  // Declared before the form, so that members destroyed in reverse order also end the form first.
  std::unique_ptr<RecordingSeam> seam_;
  std::unique_ptr<TForm5> form_;
};

void AboutTest::init() {
  seam_ = std::make_unique<RecordingSeam>();
  form_ = std::make_unique<TForm5>();
}

void AboutTest::cleanup() {
  // The form goes first, so the seam is there for the form's whole life.
  form_.reset();
  seam_.reset();
}

// "window" is the bare background; the other names are the controls.
QWidget* AboutTest::target(const QString& name) const {
  if (name == QLatin1String("link")) return form_->Label5;
  if (name == QLatin1String("method")) return form_->Label1;
  if (name == QLatin1String("credits")) return form_->Label2;
  if (name == QLatin1String("button")) return form_->Button1;
  // Any name not matched above also ends here, so a misspelt one in a data row would quietly mean
  // the window.
  return form_.get();
}

void AboutTest::linkColour_data() {
  QTest::addColumn<QStringList>("moves");
  QTest::addColumn<QColor>("colour");
  QTest::newRow("at first") << QStringList() << QColor(Qt::blue);
  QTest::newRow("onto the link") << QStringList{"link"} << QColor(Qt::red);
  QTest::newRow("link, then the bare window") << QStringList{"link", "window"} << QColor(Qt::blue);
  // Only the bare window turns the link blue again; moving on to another control leaves it red.
  QTest::newRow("link, then another label") << QStringList{"link", "method"} << QColor(Qt::red);
  QTest::newRow("link, then the button") << QStringList{"link", "button"} << QColor(Qt::red);
  QTest::newRow("bare window, then a label") << QStringList{"link", "window", "credits"} << QColor(Qt::blue);
}

void AboutTest::linkColour() {
  QFETCH(QStringList, moves);
  QFETCH(QColor, colour);
  form_->show();
  QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
  // A corner of the window that no control covers.
  QCOMPARE(form_->childAt(4, form_->height() - 4), nullptr);

  for (const QString& move : moves) {
    QWidget* widget = target(move);
    // The window's own point is 4 pixels in from the left and bottom edges, the spot checked above
    // to be free of controls; other widgets are hit in their centre.
    const QPoint at = widget == form_.get() ? QPoint(4, form_->height() - 4) : widget->rect().center();
    QMouseEvent event(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    // Delivered directly and handled before the call returns, so the real pointer plays no part
    // and the colour can be read right after the loop.
    QApplication::sendEvent(widget, &event);
  }

  QCOMPARE(form_->Label5->palette().color(QPalette::WindowText), colour);
}

void AboutTest::anyButtonOnTheLinkOpensThePage_data() {
  QTest::addColumn<Qt::MouseButton>("button");
  QTest::newRow("left") << Qt::LeftButton;
  QTest::newRow("right") << Qt::RightButton;
  QTest::newRow("middle") << Qt::MiddleButton;
}

void AboutTest::anyButtonOnTheLinkOpensThePage() {
  QFETCH(Qt::MouseButton, button);
  form_->show();
  QVERIFY(QTest::qWaitForWindowExposed(form_.get()));

  // A press without a release: the page must open on the press alone.
  QTest::mousePress(form_->Label5, button);

  // A failed comparison leaves the test here, so the index 0 below is read only when there is an
  // entry.
  QCOMPARE(seam_->openedUrls.size(), 1);
  QCOMPARE(seam_->openedUrls[0].toString(), form_->Label5->text());
  QVERIFY(seam_->openedUrls[0].isValid());
  QVERIFY(form_->isVisible());
}

void AboutTest::onlyOkCloses_data() {
  QTest::addColumn<int>("key");
  QTest::addColumn<bool>("closes");
  QTest::newRow("Esc") << int(Qt::Key_Escape) << false;
  QTest::newRow("Enter") << int(Qt::Key_Return) << true;
  QTest::newRow("Space") << int(Qt::Key_Space) << true;
}

void AboutTest::onlyOkCloses() {
  QFETCH(int, key);
  QFETCH(bool, closes);
  bool active = false;
  bool okHasFocus = false;
  bool closedByKey = false;
  QTimer opened;
  opened.setSingleShot(true);
  // exec() blocks until the dialog closes, so the key is sent from a timer that fires inside its
  // event loop.
  connect(&opened, &QTimer::timeout, form_.get(), [&] {
    // Runs on every way out of the lambda, the early return included; without it exec() would
    // never return after Esc, which leaves the window open.
    const auto closeAtEnd = qScopeGuard([&] {
      if (form_->isVisible()) form_->accept();
    });
    active = QTest::qWaitForWindowActive(form_.get());
    okHasFocus = QApplication::focusWidget() == form_->Button1;
    if (!okHasFocus) return;
    QTest::keyClick(form_->Button1, Qt::Key(key));
    // Noted before the guard closes the window, or every key would seem to have closed it.
    closedByKey = !form_->isVisible();
  });
  opened.start(0);

  form_->exec();

  // Checked only after exec(), since a failing QVERIFY inside the lambda would leave just the
  // lambda. Activation comes first because the focus result means little without it.
  QVERIFY(active);
  QVERIFY(okHasFocus);
  QCOMPARE(closedByKey, closes);
}

QTEST_MAIN(AboutTest)
#include "about_test.moc"
