#include "ui/seam.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QUrl>

#include "ui/desktop_open.h"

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

  void OpenDocument(const QString& fileName, QObject* context, std::function<void()> failed) override {
    OpenInDesktop(fileName, context, std::move(failed));
  }
};

RealSeam g_real;
UiSeam* g_seam = &g_real;

}  // namespace

UiSeam& Seam() { return *g_seam; }

void SetSeam(UiSeam* seam) { g_seam = seam != nullptr ? seam : &g_real; }
