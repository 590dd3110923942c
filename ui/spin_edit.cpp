#include "ui/spin_edit.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QWheelEvent>

namespace {

// One notch of a mouse wheel, in the units of QWheelEvent::angleDelta.
constexpr int kWheelNotch = 120;

}  // namespace

SpinEdit::SpinEdit(int minValue, int maxValue, int value, QWidget* parent) : QSpinBox(parent) {
  setRange(minValue, maxValue);
  setValue(value);
  lineEdit()->setReadOnly(true);
  setContextMenuPolicy(Qt::NoContextMenu);
  setFocusPolicy(Qt::StrongFocus);
}

void SpinEdit::keyPressEvent(QKeyEvent* event) {
  // Enter is left to the spin box, which passes it on to the dialog's
  // default button; Home and End would only move the hidden cursor.
  if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
    switch (event->key()) {
      case Qt::Key_PageUp:
        setValue(value() + kPageStep);
        return;
      case Qt::Key_PageDown:
        setValue(value() - kPageStep);
        return;
      case Qt::Key_Home:
        setValue(minimum());
        return;
      case Qt::Key_End:
        setValue(maximum());
        return;
      default:
        break;
    }
  }
  QSpinBox::keyPressEvent(event);
}

void SpinEdit::wheelEvent(QWheelEvent* event) {
  // A step a notch, with or without Ctrl; a fine-grained wheel adds up.
  wheelRemainder_ += event->angleDelta().y();
  const int steps = wheelRemainder_ / kWheelNotch;
  wheelRemainder_ -= steps * kWheelNotch;
  if (steps != 0) setValue(value() + steps);
  event->accept();
}
