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
// forecast bounds as a light blue band on request. Modal; it keeps its
// points, buttons, title, marks and band between showings. The keyboard
// pages and toggles as the buttons do.
class TForm4 : public QDialog {
  Q_OBJECT

 public:
  TForm4(vega::Document& document, RecentFolder& recent, QWidget* parent = nullptr);

  // The chart command: fills the first page and shows the window modally;
  // when the page cannot be filled, tells the user to calculate first.
  void RgraphExecute();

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
  QFileDialog* SaveDialog1() { return saveDialog1_.Get(); }

 protected:
  void showEvent(QShowEvent* event) override;
  bool event(QEvent* event) override;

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
  // Activation settles the next button once per showing; a message box
  // closing over the window must not settle it again.
  bool activationPending_ = false;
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
