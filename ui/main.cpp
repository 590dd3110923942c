#include <QApplication>
#include <clocale>

#include "core/locale_separators.h"
#include "ui/main_window.h"
#include "ui/app_windows.h"
#include "ui/error_display.h"
#include "ui/recovery.h"

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  // QApplication has just set the C locale from the environment: the user's
  // separators are read once, here, and the numeric locale goes back to "C".
  const vega::LocaleSeparators separators = vega::LocaleSeparatorsOf(*std::localeconv());
  std::setlocale(LC_NUMERIC, "C");
  Guarded([&separators] {
    AppWindows windows(separators);
    // A kill, a hang-up or Ctrl+C leaves the table as a recovery copy.
    Form1->Recovery1()->EndOnSignals();
    // "vega FILE", as the desktop starts it for a table or CSV file.
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() > 1) Form1->SetStartFile(arguments[1]);
    Form1->show();
    QApplication::exec();
  });
  // The program ends with exit code 0 in every case, an error included.
  return 0;
}
