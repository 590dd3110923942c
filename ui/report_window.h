#ifndef UI_REPORT_WINDOW_H
#define UI_REPORT_WINDOW_H

#include <QWidget>

class QPlainTextEdit;

// The report window: a read-only plain-text control filling the window. Not
// modal; closing it only hides it.
class TForm2 : public QWidget {
  Q_OBJECT

 public:
  explicit TForm2(QWidget* parent);

  // Puts the whole report into the control in one go: entry-by-entry
  // appends of a large report take seconds.
  void SetReport(const QString& text);
  // Makes the window visible and brings it to the front; the first time
  // maximized, with the design size centred over the main window to restore to.
  void ShowReport();

  QPlainTextEdit* RichEdit1 = nullptr;

 private:
  void createControls();

  bool placed_ = false;

  Q_DISABLE_COPY(TForm2)
};

extern TForm2* Form2;

#endif
