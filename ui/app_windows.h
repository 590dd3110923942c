#ifndef UI_APP_WINDOWS_H
#define UI_APP_WINDOWS_H

#include <QTranslator>
#include <memory>

#include "core/document.h"
#include "ui/file_dialog.h"
#include "ui/recovery.h"

class TForm1;

// The start-up sequence once QApplication exists: the application title,
// Qt's own Russian texts under a Russian locale (file dialogs, context
// menus), the window font, the shared state and the five windows, created
// once in the order Form1 ... Form5. Form1 is the main window and owns the
// others, so that closing it ends the program. Every number text of the
// windows uses `separators`; the recovery copy is written `recoveryDelayMs`
// after the first change since the last one.
class AppWindows {
 public:
  explicit AppWindows(const vega::LocaleSeparators& separators, int recoveryDelayMs = kRecoveryDelayMs);
  ~AppWindows();
  AppWindows(const AppWindows&) = delete;
  AppWindows& operator=(const AppWindows&) = delete;

  vega::Document& document() { return document_; }

 private:
  QTranslator qtTranslator_;
  vega::Document document_;
  RecentFolder recentFolder_;
  std::unique_ptr<TForm1> form1_;
};

#endif
