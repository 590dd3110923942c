#ifndef UI_ABOUT_WINDOW_H
#define UI_ABOUT_WINDOW_H

#include <QDialog>

class QLabel;
class QPushButton;

// The About window: the method's name, the credits and a link to the
// project's web page. OK closes it, Esc does not; the link's colour stays
// as the last pointer movement over the link or the bare window left it.
class TForm5 : public QDialog {
  Q_OBJECT

 public:
  explicit TForm5(QWidget* parent = nullptr);

  QLabel* Label1 = nullptr;  // the method's name
  QLabel* Label2 = nullptr;  // credits
  QLabel* Label3 = nullptr;  // institution
  QLabel* Label4 = nullptr;  // commission
  QLabel* Label5 = nullptr;  // the web address, as a link
  QPushButton* Button1 = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  void createLabels();
  void createButton();
  void createConnections();

  void Button1Click();
  void Label5MouseMove();
  void FormMouseMove();
  void Label5MouseDown();

  Q_DISABLE_COPY(TForm5)
};

extern TForm5* Form5;

#endif
