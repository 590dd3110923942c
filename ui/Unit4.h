#ifndef UI_UNIT4_H
#define UI_UNIT4_H

#include <QDialog>

class QStatusBar;
namespace vega {
class Workspace;
}

// The forecast chart window (placeholder until the chart is built).
class TForm4 : public QDialog {
  Q_OBJECT

 public:
  explicit TForm4(vega::Workspace& workspace, QWidget* parent = nullptr);

  // The chart command: fills the first page and shows the window modally.
  void RgraphExecute();

  QStatusBar* StatusBar1 = nullptr;

 private:
  vega::Workspace& workspace_;
};

extern TForm4* Form4;

#endif
