#ifndef UI_ANALYSIS_WINDOW_H
#define UI_ANALYSIS_WINDOW_H

#include <QSet>
#include <QString>
#include <QWidget>
#include <vector>

#include "core/trend_analysis.h"
#include "ui/file_dialog.h"

class QAction;
class QChartView;
class QComboBox;
class QFileDialog;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;
namespace vega {
class Document;
}

// The trend analysis window: for the series chosen under "Ряд:" and the
// level under "Уровень доверия:", the analysis of the last calculation as
// read-only text that can be selected, copied and saved, and a chart of the
// series' values with the line of every form that could be fitted (a click
// on a legend entry hides or shows its line; the best form is drawn
// thicker). Not modal; closing it only hides it. It analyses the values the
// calculation read, so that editing the table afterwards changes nothing
// here until the next calculation. The main window's shortcuts act here too.
class AnalysisWindow : public QWidget {
  Q_OBJECT

 public:
  AnalysisWindow(const vega::Document& document, RecentFolder& recent, QWidget* parent);

  // The command: shows the window with the analysis of the last calculation
  // and brings it to the front.
  void ShowAnalysis();
  // After each calculation: its series are analysed anew, keeping the series
  // chosen (by its place) and the level; at once while the window shows,
  // else when it is next shown or asked for the analyses, so that a
  // calculation with the window closed costs nothing more.
  void Refresh();

  // Whether the window has been shown since the last calculation: what it
  // shows then belongs to the calculation that the report shows.
  bool OpenedForCurrentCalculation() const { return openedForCalculation_; }
  // The level chosen, in per cent, and the analysis of every series of the
  // last calculation at it.
  int Level() const;
  const std::vector<vega::SeriesAnalysis>& Analyses();

  QComboBox* SeriesBox = nullptr;
  QComboBox* LevelBox = nullptr;
  QPushButton* SaveButton = nullptr;
  QPlainTextEdit* AnalysisText = nullptr;
  QChartView* Chart1 = nullptr;
  QMenu* TextMenu = nullptr;
  QAction* CopyAction = nullptr;
  QAction* SelectAllAction = nullptr;
  QAction* SaveAction = nullptr;
  QFileDialog* SaveDialog() { return saveDialog_.Get(); }

 private:
  void createControls();
  void createChart();
  void createActions();
  void createLayout();

  // Analyses every series at the chosen level and shows the chosen one.
  void analyze();
  void showSeries();
  void drawChart(const vega::SeriesAnalysis& analysis, const vega::SeriesValues& values);
  void saveAnalysis();

  const vega::Document& document_;
  RecentFolder& recent_;
  std::vector<vega::SeriesAnalysis> analyses_;
  bool openedForCalculation_ = false;
  // A calculation came since the analyses were made.
  bool stale_ = true;
  bool placed_ = false;
  // The forms whose lines the user hid, kept from series to series.
  QSet<int> hiddenForms_;
  QString saveFileName_;
  LazyFileDialog saveDialog_;

  Q_DISABLE_COPY(AnalysisWindow)
};

#endif
