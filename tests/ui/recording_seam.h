#ifndef TESTS_UI_RECORDING_SEAM_H
#define TESTS_UI_RECORDING_SEAM_H

#include <QList>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <vector>

#include "ui/seam.h"

// Answers the program's message boxes and desktop requests without a human
// and remembers what was asked; installed for its own lifetime.
class RecordingSeam : public UiSeam {
 public:
  struct Message {
    QString text;
    QString caption;
    QMessageBox::Icon icon;
    QWidget* parent;
    QString informative;
  };

  struct Question {
    QString text;
    QString caption;
    QList<Choice> choices;
    QMessageBox::StandardButton escape;
    QMessageBox::Icon icon;
    QMessageBox::StandardButton defaultButton;  // NoButton: the escape button
  };

  RecordingSeam() { SetSeam(this); }
  ~RecordingSeam() override { SetSeam(nullptr); }
  RecordingSeam(const RecordingSeam&) = delete;
  RecordingSeam& operator=(const RecordingSeam&) = delete;

  using UiSeam::ShowMessage;
  void ShowMessage(QWidget* parent, const QString& text, const QString& caption, QMessageBox::Icon icon,
                   const QString& informative) override {
    messages.append({text, caption, icon, parent, informative});
  }
  // Takes the next prepared answer; Esc when none is left.
  QMessageBox::StandardButton Ask(QWidget*, const QString& text, const QString& caption,
                                  const QList<Choice>& choices, QMessageBox::StandardButton escape,
                                  QMessageBox::Icon icon, QMessageBox::StandardButton defaultButton) override {
    questions.append({text, caption, choices, escape, icon, defaultButton});
    return questionAnswers.isEmpty() ? escape : questionAnswers.takeFirst();
  }
  QString RunFileDialog(QFileDialog&) override { return QString(); }
  bool OpenUrl(const QUrl& url) override {
    openedUrls.append(url);
    return true;
  }
  // The document is taken as opened; the test may report the desktop's
  // failure later by calling the request's entry of documentFailures.
  void OpenDocument(const QString& fileName, QObject*, std::function<void()> failed) override {
    openedDocuments.append(fileName);
    documentFailures.push_back(std::move(failed));
  }

  QList<Message> messages;
  QList<Question> questions;
  QList<QMessageBox::StandardButton> questionAnswers;
  QList<QUrl> openedUrls;
  QStringList openedDocuments;
  std::vector<std::function<void()>> documentFailures;
};

#endif
