#ifndef UI_CHART_WINDOW_H
#define UI_CHART_WINDOW_H

#include <QDialog>
#include <string>

class QChartView;
class QImage;
class QLabel;
class QLineSeries;
class QStatusBar;
class QToolBar;
class QToolButton;
class QValueAxis;
class QXYSeries;
class ValueMarks;
namespace vega {
class Workspace;
}

// The forecast chart window: the actual values of one series (red) and the
// trend values of the last calculation (blue), one series per page. Modal;
// it keeps its points, buttons, title and marks between showings.
class TForm4 : public QDialog {
  Q_OBJECT

 public:
  explicit TForm4(vega::Workspace& workspace, QWidget* parent = nullptr);

  // The chart command: fills the first page and shows the window modally;
  // when the page cannot be filled, tells the user to calculate first.
  void RgraphExecute();

  QToolBar* ToolBar1 = nullptr;
  QToolButton* ToolButton1 = nullptr;  // previous series
  QToolButton* ToolButton2 = nullptr;  // next series
  QToolButton* ToolButton3 = nullptr;  // value marks on or off
  QToolButton* ToolButton5 = nullptr;  // copy the chart
  QLabel* Panel1 = nullptr;
  QChartView* Chart1 = nullptr;
  QLineSeries* Series1 = nullptr;  // actual values
  QLineSeries* Series2 = nullptr;  // trend values
  ValueMarks* Series1Marks = nullptr;
  ValueMarks* Series2Marks = nullptr;
  QStatusBar* StatusBar1 = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void createToolBar();
  void createTitlePanel();
  void createChart();
  void createLayout();
  void createConnections();

  void FormActivate();
  void ToolButton1Click();
  void ToolButton2Click();
  void ToolButton3Click();
  void ToolButton5Click();

  void fillFirstPage();
  void LoadPage(int page);
  // The actual values of the table's `column`, then `trendCount` trend
  // values from position `trendStart` of the list; the axes follow whatever
  // was loaded, also when a value fails.
  void loadPoints(int column, long long trendStart, int trendCount);
  void clearSeries();
  void addPoint(QXYSeries* series, int x, const std::string& text);
  void fitAxes();
  QImage chartPicture();

  vega::Workspace& workspace_;
  QValueAxis* axisX_ = nullptr;
  QValueAxis* axisY_ = nullptr;
  // Activation settles the next button once per showing; a message box
  // closing over the window must not settle it again.
  bool activationPending_ = false;

  Q_DISABLE_COPY(TForm4)
};

extern TForm4* Form4;

#endif
