#include "ui/app_windows.h"

#include <QApplication>
#include <QFontDatabase>
#include <QLibraryInfo>
#include <QLocale>

#include "ui/main_window.h"
#include "ui/report_window.h"
#include "ui/parameters_dialog.h"
#include "ui/chart_window.h"
#include "ui/about_window.h"
#include "ui/analysis_window.h"
#include "ui/error_display.h"

namespace {

// "MS Sans Serif" 8 pt is 11 pixels high; where it is missing, the
// platform's sans serif at that height stands in.
constexpr int kWindowFontPixels = 11;

}  // namespace

AppWindows::AppWindows(const vega::LocaleSeparators& separators, int recoveryDelayMs) : document_(separators) {
  Q_INIT_RESOURCE(vega);
  // The title only: a display name would be appended to every caption.
  QApplication::setApplicationName(kApplicationTitle);
  // Without the translations installed, Qt's texts stay in English.
  if (QLocale::system().language() == QLocale::Russian &&
      qtTranslator_.load(QStringLiteral("qtbase_ru"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QApplication::installTranslator(&qtTranslator_);
  }
  QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  font.setPixelSize(kWindowFontPixels);
  QApplication::setFont(font);

  form1_ = std::make_unique<TForm1>(document_, recentFolder_, recoveryDelayMs);
  Form1 = form1_.get();
  Form2 = new TForm2(document_, recentFolder_, Form1);
  Form3 = new TForm3(document_, Form1);
  Form4 = new TForm4(document_, recentFolder_, Form1);
  Form5 = new TForm5(Form1);
  Form1->Wire(*Form2, *Form3, *Form4, *Form5);
  Form1->SetAnalysisWindow(*new AnalysisWindow(document_, recentFolder_, Form1));
}

AppWindows::~AppWindows() {
  form1_.reset();
  Form1 = nullptr;
  Form2 = nullptr;
  Form3 = nullptr;
  Form4 = nullptr;
  Form5 = nullptr;
}
