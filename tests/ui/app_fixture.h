#ifndef TESTS_UI_APP_FIXTURE_H
#define TESTS_UI_APP_FIXTURE_H

#include <QFileDialog>
#include <QStringList>
#include <functional>
#include <memory>

#include "tests/ui/recording_seam.h"
#include "ui/app_windows.h"

// Also answers the file dialogs: each run takes the next prepared answer
// ("" cancels) and records the dialog's title and the name it proposed.
class FileAnsweringSeam : public RecordingSeam {
 public:
  struct DialogSeen {
    QString title;
    QString proposed;  // the name in the dialog's name field
    QString folder;    // where it starts
    QString filter;    // the selected name filter
    QString suffix;    // the default suffix
  };

  QString RunFileDialog(QFileDialog& dialog) override;
  // Hands documents to the real desktop (xdg-open) when `realDesktop` is set.
  void OpenDocument(const QString& fileName, QObject* context, std::function<void()> failed) override;

  QStringList answers;
  // The name filter each run selects before it answers, while any are left.
  QStringList filterAnswers;
  QList<DialogSeen> dialogs;
  bool realDesktop = false;
};

// The application as a run starts it: the five windows created, then Form1
// shown by Start, with the start-up dialog answered by `inDialog`.
class AppFixture {
 public:
  explicit AppFixture(int recoveryDelayMs = kRecoveryDelayMs);
  ~AppFixture();

  void Start(const std::function<void()>& inDialog);

  vega::Document& document() { return windows_->document(); }
  FileAnsweringSeam seam;

 private:
  std::unique_ptr<AppWindows> windows_;
};

// Runs `action` once the next modal window's loop is running; if the
// action leaves that window open, it is closed, so that a test never hangs.
void WhenModal(const std::function<void()>& action);

// Presses the parameters dialog's OK.
void PressOk();

// Types `text` into cell (col, row) of the main window's grid as a user
// does: F2, one key event per character, Enter; the main window active
// first.
void TypeIntoCell(int col, int row, const QString& text);

// The parameters dialog's fields set and its OK pressed, without the dialog.
void Reshape(vega::Document& document, int rows, int series);

// Everything an undo must give back, and a cancelled command leave: every
// stored cell, hidden ones too, the shape with its fixed counts, the
// parameters and the chart page.
QStringList TableState(const vega::Document& document);

// A file of the given bytes in `folder`; its full name, or an empty text when
// it could not be written.
QString WriteFile(const QString& folder, const QString& name, const QByteArray& bytes);

#endif
