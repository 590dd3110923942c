#ifndef UI_CHART_WINDOW_H
#define UI_CHART_WINDOW_H

#include <QDialog>
#include <QList>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <string>

#include "ui/file_dialog.h"

class QAreaSeries;
class QCategoryAxis;
class QChartView;
class QFileDialog;
class QLabel;
class QLineSeries;
class QStatusBar;
class QToolBar;
class QToolButton;
class QValueAxis;
class ValueMarks;
struct ChartScene;
namespace vega {
class Document;
}

// The forecast chart window: the actual values of one series (red) and the
// trend values of the last calculation (blue), one series per page, with the
// forecast bounds as a light blue band on request. Not modal: it stays open
// beside the other windows, follows each calculation and each command that
// sets the chart page, and keeps its points, buttons, title, marks and band
// between showings. The keyboard pages and toggles as the buttons do.
class TForm4 : public QDialog {
  Q_OBJECT

 public:
  TForm4(vega::Document& document, RecentFolder& recent, QWidget* parent = nullptr);

  // The chart command: fills the first page and shows the window, or brings
  // it to the front; when the page cannot be filled, tells the user to
  // calculate first.
  void RgraphExecute();
  // After every calculation, `completed` when no series failed: the window
  // shows it while it is open. The page stays while the series count does
  // and the page is among the completed series, else the first page comes.
  // After a failed calculation the pages are only its completed series.
  void ShowCalculation(bool completed);
  // The document's page was set by a command (the open command, a change of
  // the series count, undo, redo): while open, the window shows that page
  // as far as it can be drawn.
  void FollowPage();

  QToolBar* ToolBar1 = nullptr;
  QToolButton* ToolButton1 = nullptr;  // previous series
  QToolButton* ToolButton2 = nullptr;  // next series
  QToolButton* ToolButton3 = nullptr;  // value marks on or off
  QToolButton* ToolButton5 = nullptr;  // copy the chart
  QToolButton* ToolButton6 = nullptr;  // save the chart to a file
  QToolButton* ToolButton7 = nullptr;  // forecast bounds on or off
  QLabel* Panel1 = nullptr;
  QChartView* Chart1 = nullptr;
  QLineSeries* Series1 = nullptr;  // actual values
  QLineSeries* Series2 = nullptr;  // trend values
  QAreaSeries* Series3 = nullptr;  // forecast bounds, between its lower and upper series
  ValueMarks* Series1Marks = nullptr;
  ValueMarks* Series2Marks = nullptr;
  QStatusBar* StatusBar1 = nullptr;
  // Under the hints: why the page shown is empty, when it is.
  QLabel* PageMessage = nullptr;
  QFileDialog* SaveDialog1() { return saveDialog1_.Get(); }

 private:
  void createToolBar();
  void createTitlePanel();
  void createChart();
  void createLayout();
  void createConnections();
  void createShortcuts();

  void FormActivate();
  void ToolButton1Click();
  void ToolButton2Click();
  void ToolButton3Click();
  void ToolButton5Click();
  void ToolButton6Click();
  void ToolButton7Click();

  void fillFirstPage();
  void loadPage(int page);
  // Outside a calculation's or a paging's own handling: the page with its
  // title and buttons, or, when it cannot be drawn, no points and the reason
  // under the status bar's hints; never an error box.
  void showPage(int page);
  // No points, and why.
  void showNothing();
  // The buttons as paging leaves them on `page`.
  void settleButtons(int page);
  // The pages paged through: the series count, or after a failed
  // calculation its completed series among them.
  int pageCount() const;
  // The actual values of the table's `column`, then `trendCount` trend
  // values from position `trendStart` of the list, and that series' band;
  // the lines show the points read before a value that fails, and the axes
  // follow whatever was loaded.
  void loadPoints(int column, long long trendStart, int trendCount);
  // The band of the stored bounds of the series in the table's `column`;
  // none when that series did not complete in the last calculation.
  void loadBand(int column);
  double pointValue(const std::string& text) const;
  void fitAxes(const QList<QPointF>& actual, const QList<QPointF>& trend);
  // The chart's title names the series of the table's `column` by its title,
  // unless that is the default one.
  void showSeriesTitle(int column);
  // The x axis labels the positions with the table's labels, as many as fit
  // the plot area's width.
  void takePositionLabels(int count);
  void showPositionLabels();
  // What the copied and saved pictures show.
  ChartScene scene();

  vega::Document& document_;
  RecentFolder& recent_;
  QCategoryAxis* axisX_ = nullptr;
  QValueAxis* axisY_ = nullptr;
  // The series count of the last calculation; -1 before any.
  int calculatedSeries_ = -1;
  // The series the last calculation completed when it failed; -1 when it
  // did not fail.
  int failedPages_ = -1;
  // The band's switch; the band shows only where the page has bounds.
  bool boundsShown_ = false;
  // The labels of the positions 1 ... of the page shown, and the spacing the
  // axis shows them at.
  QStringList positionLabels_;
  qreal widestLabel_ = 0;
  int labelStep_ = 0;
  QString saveFileName_;
  LazyFileDialog saveDialog1_;

  Q_DISABLE_COPY(TForm4)
};

extern TForm4* Form4;

#endif
