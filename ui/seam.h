#ifndef UI_SEAM_H
#define UI_SEAM_H

#include <QMessageBox>
#include <QString>
#include <QList>
#include <functional>

class QFileDialog;
class QObject;
class QUrl;
class QWidget;

// Everything that would wait for a human or leave the program: message
// boxes, file dialogs and the desktop's open request. The program uses the
// real ones; a test installs its own to answer them.
class UiSeam {
 public:
  // A button of a question, with the program's own text.
  struct Choice {
    QMessageBox::StandardButton button;
    QString text;
  };

  virtual ~UiSeam() = default;
  // A message box; `informative` (may be empty) is its informative text,
  // what the message itself does not say.
  virtual void ShowMessage(QWidget* parent, const QString& text, const QString& caption, QMessageBox::Icon icon,
                           const QString& informative) = 0;
  void ShowMessage(QWidget* parent, const QString& text, const QString& caption, QMessageBox::Icon icon) {
    ShowMessage(parent, text, caption, icon, QString());
  }
  // Asks a question with the icon given; the button chosen. `escape` is the
  // answer of Esc and the close box, and the default button unless
  // `defaultButton` names another.
  virtual QMessageBox::StandardButton Ask(QWidget* parent, const QString& text, const QString& caption,
                                          const QList<Choice>& choices, QMessageBox::StandardButton escape,
                                          QMessageBox::Icon icon,
                                          QMessageBox::StandardButton defaultButton = QMessageBox::NoButton) = 0;
  // Runs a prepared file dialog modally; the chosen file's full name, or an
  // empty text when the user cancelled.
  virtual QString RunFileDialog(QFileDialog& dialog) = 0;
  // Hands a web address to the desktop; false when refused.
  virtual bool OpenUrl(const QUrl& url) = 0;
  // Hands a document to the desktop's application for it without waiting;
  // `failed` runs, now or later in the event loop, if the desktop cannot
  // open it (see OpenInDesktop).
  virtual void OpenDocument(const QString& fileName, QObject* context, std::function<void()> failed) = 0;
};

UiSeam& Seam();
// Installs a replacement (tests); nullptr restores the real seam.
void SetSeam(UiSeam* seam);

#endif
