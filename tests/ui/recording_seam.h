#ifndef TESTS_UI_RECORDING_SEAM_H
#define TESTS_UI_RECORDING_SEAM_H

#include <QList>
#include <QUrl>

#include "ui/seam.h"

// Answers the program's message boxes and desktop requests without a human
// and remembers what was asked; installed for its own lifetime.
class RecordingSeam : public UiSeam {
 public:
  struct Message {
    QString text;
    QString caption;
    QMessageBox::Icon icon;
  };

  RecordingSeam() { SetSeam(this); }
  ~RecordingSeam() override { SetSeam(nullptr); }
  RecordingSeam(const RecordingSeam&) = delete;
  RecordingSeam& operator=(const RecordingSeam&) = delete;

  void ShowMessage(QWidget*, const QString& text, const QString& caption, QMessageBox::Icon icon) override {
    messages.append({text, caption, icon});
  }
  QString RunFileDialog(QFileDialog&) override { return QString(); }
  bool OpenUrl(const QUrl& url) override {
    openedUrls.append(url);
    return true;
  }

  QList<Message> messages;
  QList<QUrl> openedUrls;
};

#endif
