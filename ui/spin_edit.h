#ifndef UI_SPIN_EDIT_H
#define UI_SPIN_EDIT_H

#include <QSpinBox>

// An integer field with up and down buttons whose value changes only by the
// buttons (repeating while held) and the Up and Down keys, one step at a
// time: no typing, no wheel, no page steps, no context menu. valueChanged
// fires once per real change, also when the program sets the value.
class SpinEdit : public QSpinBox {
  Q_OBJECT

 public:
  SpinEdit(int minValue, int maxValue, int value, QWidget* parent);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  Q_DISABLE_COPY(SpinEdit)
};

#endif
