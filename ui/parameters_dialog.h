#ifndef UI_PARAMETERS_DIALOG_H
#define UI_PARAMETERS_DIALOG_H

#include <QDialog>

class QLabel;
class QPushButton;
class SpinEdit;
namespace vega {
class Document;
}

// The parameters dialog: the view of the table parameters. Stepping a shape
// field reshapes the table at once; OK applies the whole shape and closes.
// Modal; Escape does nothing; the close box closes without applying more.
class TForm3 : public QDialog {
  Q_OBJECT

 public:
  TForm3(vega::Document& document, QWidget* parent);

  QLabel* Label1 = nullptr;
  QLabel* Label2 = nullptr;
  QLabel* Label3 = nullptr;
  SpinEdit* CSpinEdit1 = nullptr;
  SpinEdit* CSpinEdit2 = nullptr;
  SpinEdit* CSpinEdit3 = nullptr;
  QPushButton* Button1 = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void createControls();
  void CSpinEdit1Change();
  void CSpinEdit2Change();
  // The lead period has no change action; the calculation and the chart read it.
  void CSpinEdit3Change();
  void Button1Click();

  vega::Document& document_;

  Q_DISABLE_COPY(TForm3)
};

extern TForm3* Form3;

#endif
