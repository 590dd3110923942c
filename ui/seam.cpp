#include "ui/seam.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QDesktopServices>
#include <QFileDialog>
#include <QUrl>

namespace {

class RealSeam : public UiSeam {
 public:
  void ShowMessage(QWidget* parent, const QString& text, const QString& caption, QMessageBox::Icon icon) override {
    QMessageBox box(icon, caption, text, QMessageBox::Ok, parent);
    box.exec();
  }

  QString RunFileDialog(QFileDialog& dialog) override {
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
    return dialog.selectedFiles().constFirst();
  }

  bool OpenUrl(const QUrl& url) override { return QDesktopServices::openUrl(url); }
};

RealSeam g_real;
UiSeam* g_seam = &g_real;

}  // namespace

UiSeam& Seam() { return *g_seam; }

void SetSeam(UiSeam* seam) { g_seam = seam != nullptr ? seam : &g_real; }

QString ChooseFile(QFileDialog& dialog) {
  const QString fileName = Seam().RunFileDialog(dialog);
  for (const QCompleter* completer : dialog.findChildren<QCompleter*>()) completer->popup()->hide();
  return fileName;
}
