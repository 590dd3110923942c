#ifndef UI_SPIN_EDIT_H
#define UI_SPIN_EDIT_H

#include <QSpinBox>

// An integer field with up and down buttons whose value changes only by the
// buttons (repeating while held), the Up and Down keys (one step), Page Up
// and Page Down (ten steps), Home and End (the minimum and the maximum) and
// the mouse wheel (a step a notch): no typing, no context menu. Each key or
// wheel turn is one change, clamped into the limits; valueChanged fires once
// per real change, also when the program sets the value.
class SpinEdit : public QSpinBox {
  Q_OBJECT

 public:
  SpinEdit(int minValue, int maxValue, int value, QWidget* parent);

  static constexpr int kPageStep = 10;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  int wheelRemainder_ = 0;

  Q_DISABLE_COPY(SpinEdit)
};

#endif
