#include <QApplication>
#include <malloc.h>

#include "ui/main_window.h"
#include "ui/app_windows.h"
#include "ui/error_display.h"

int main(int argc, char* argv[]) {
  // Large buffers, such as a long report's text, go back to the system when
  // freed: glibc's adaptive threshold would otherwise keep the peak of every
  // calculation in the heap (about 30 MB more after a few 50 x 600 reports).
  mallopt(M_MMAP_THRESHOLD, 256 * 1024);
  QApplication application(argc, argv);
  // QApplication has just set the C locale from the environment: the user's
  // separators are read once, here, and the numeric locale goes back to "C".
  const vega::LocaleSeparators separators = vega::ReadLocaleSeparators();
  Guarded([&separators] {
    AppWindows windows(separators);
    // "vega FILE", as the desktop starts it for a table or CSV file.
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() > 1) Form1->SetStartFile(arguments[1]);
    Form1->show();
    QApplication::exec();
  });
  // The program ends with exit code 0 in every case, an error included.
  return 0;
}
