/*
 * Routes message boxes, questions, file dialogs and open requests through one replaceable object.
 * Callers reach it by Seam(), which follows a pointer that starts at the real Qt implementation
 * and that SetSeam redirects. The boxes and file dialogs run modally, so those calls return only
 * once the user has answered.
 */
#include "ui/seam.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QPushButton>
#include <QUrl>

#include "ui/desktop_open.h"

namespace {

class RealSeam : public UiSeam {
 public:
  void ShowMessage(QWidget* parent, const QString& text, const QString& caption, QMessageBox::Icon icon,
                   const QString& informative) override {
    QMessageBox box(icon, caption, text, QMessageBox::Ok, parent);
    box.setInformativeText(informative);
    box.exec();
  }

  QMessageBox::StandardButton Ask(QWidget* parent, const QString& text, const QString& caption,
                                  const QList<Choice>& choices, QMessageBox::StandardButton escape,
                                  QMessageBox::Icon icon, QMessageBox::StandardButton defaultButton) override {
    QMessageBox box(icon, caption, text, QMessageBox::NoButton, parent);
    // Each button is added as a standard one and only relabelled, so that the clicked button maps
    // back to its StandardButton value below.
    for (const Choice& choice : choices) box.addButton(choice.button)->setText(choice.text);
    box.setDefaultButton(defaultButton != QMessageBox::NoButton ? defaultButton : escape);
    box.setEscapeButton(escape);
    box.exec();
    return box.standardButton(box.clickedButton());
  }

  QString RunFileDialog(QFileDialog& dialog) override {
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
    return dialog.selectedFiles().constFirst();
  }

  bool OpenUrl(const QUrl& url) override { return QDesktopServices::openUrl(url); }

  void OpenDocument(const QString& fileName, QObject* context, std::function<void()> failed) override {
    OpenInDesktop(fileName, context, std::move(failed));
  }
};

RealSeam g_real;
UiSeam* g_seam = &g_real;

}  // namespace

UiSeam& Seam() { return *g_seam; }

// Only the pointer is kept, so the caller still owns the seam and must keep it alive while it is
// installed.
void SetSeam(UiSeam* seam) { g_seam = seam != nullptr ? seam : &g_real; }
