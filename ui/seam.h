#ifndef UI_SEAM_H
#define UI_SEAM_H

#include <QMessageBox>
#include <QString>

class QFileDialog;
class QUrl;
class QWidget;

// Everything that would wait for a human or leave the program: message
// boxes, file dialogs and the desktop's open request. The program uses the
// real ones; a test installs its own to answer them.
class UiSeam {
 public:
  virtual ~UiSeam() = default;
  virtual void ShowMessage(QWidget* parent, const QString& text, const QString& caption,
                           QMessageBox::Icon icon) = 0;
  // Runs a prepared file dialog modally; the chosen file's full name, or an
  // empty text when the user cancelled.
  virtual QString RunFileDialog(QFileDialog& dialog) = 0;
  // Hands a document or a web address to the desktop; false when refused.
  virtual bool OpenUrl(const QUrl& url) = 0;
};

UiSeam& Seam();
// Runs a file dialog through the seam. Qt's dialog leaves its file-name
// completer's list open when Enter accepts a typed name; left open, that
// list would swallow the next key, a command's shortcut included.
QString ChooseFile(QFileDialog& dialog);
// Installs a replacement (tests); nullptr restores the real seam.
void SetSeam(UiSeam* seam);

#endif
