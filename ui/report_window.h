#ifndef UI_REPORT_WINDOW_H
#define UI_REPORT_WINDOW_H

#include <QPalette>
#include <QString>
#include <QTextDocument>
#include <QWidget>
#include <string>
#include <vector>

#include "core/text_block.h"

#include "ui/file_dialog.h"

class QAction;
class QFileDialog;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
namespace vega {
class Document;
}

// The report window: a read-only plain-text control filling the window,
// navigable and selectable from the keyboard, its context menu (copy, copy
// the tables of the series under the pointer as cells, select all, find,
// save the report, save the forecast as CSV) and a find bar under
// the report. Not modal; closing it only hides it. The main window's
// shortcuts act here too, also in the find bar's field, whose editing keys
// stay its own.
class TForm2 : public QWidget {
  Q_OBJECT

 public:
  TForm2(const vega::Document& document, RecentFolder& recent, QWidget* parent);

  // Puts the whole report into the control in one go: entry-by-entry
  // appends of a large report take seconds. The labels of the last
  // calculation go with it, for the copied tables.
  void SetReport(const QString& text);
  // Makes the window visible and brings it to the front; the first time
  // maximized, with the design size centred over the main window to restore to.
  void ShowReport();

  QPlainTextEdit* RichEdit1 = nullptr;
  QMenu* ReportMenu = nullptr;
  QAction* CopyAction = nullptr;
  QAction* CopyTablesAction = nullptr;
  QAction* SelectAllAction = nullptr;
  QAction* FindAction = nullptr;
  QAction* SaveReportAction = nullptr;
  QAction* SaveForecastAction = nullptr;
  QWidget* FindBar = nullptr;
  QLineEdit* FindField = nullptr;
  QLabel* NotFoundLabel = nullptr;
  QFileDialog* SaveReportDialog() { return saveReportDialog_.Get(); }
  QFileDialog* SaveForecastDialog() { return saveForecastDialog_.Get(); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void createControls();
  void createFindBar();
  void createActions();

  // The context menu at `at` (the control's viewport), its "Копировать
  // таблицы" for the series there.
  void showMenu(const QPoint& at);
  void copyTables();
  void showFindBar();
  void closeFindBar();
  // Finds the find field's text after (or before) the selection, going on
  // from the other end of the report; marks the field when nothing matches.
  void find(QTextDocument::FindFlags flags);
  void showFound(bool found);
  void saveReport();
  void saveForecast();

  const vega::Document& document_;
  RecentFolder& recent_;
  bool placed_ = false;
  std::vector<std::string> labels_;
  // The tables of the series where the context menu was opened.
  vega::TextBlock menuTables_;
  QPalette fieldPalette_;
  QString reportFileName_;
  QString forecastFileName_;
  LazyFileDialog saveReportDialog_;
  LazyFileDialog saveForecastDialog_;

  Q_DISABLE_COPY(TForm2)
};

extern TForm2* Form2;

#endif
