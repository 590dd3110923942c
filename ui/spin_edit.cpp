#include "ui/spin_edit.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QWheelEvent>

SpinEdit::SpinEdit(int minValue, int maxValue, int value, QWidget* parent) : QSpinBox(parent) {
  setRange(minValue, maxValue);
  setValue(value);
  lineEdit()->setReadOnly(true);
  setContextMenuPolicy(Qt::NoContextMenu);
  setFocusPolicy(Qt::StrongFocus);
}

void SpinEdit::keyPressEvent(QKeyEvent* event) {
  // QAbstractSpinBox steps by ten on these; Enter is left to the spin box,
  // which passes it on to the dialog's default button.
  if (event->key() == Qt::Key_PageUp || event->key() == Qt::Key_PageDown) {
    event->ignore();
    return;
  }
  QSpinBox::keyPressEvent(event);
}

void SpinEdit::wheelEvent(QWheelEvent* event) { event->ignore(); }
