#ifndef UI_UNIT5_H
#define UI_UNIT5_H

#include <QDialog>

// The About window (placeholder until it is built).
class TForm5 : public QDialog {
  Q_OBJECT

 public:
  explicit TForm5(QWidget* parent = nullptr);
};

extern TForm5* Form5;

#endif
