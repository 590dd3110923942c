/*
 * Keeps hints as a dynamic property on controls and actions and works out which one applies now.
 * HintRouter filters the application's events, queues one update() for a burst of them, and
 * signals when the text differs from the last.
 */
#include "ui/hint_router.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QMenu>
#include <QVariant>
#include <QWidget>

namespace {

QString HintProperty(const QObject* object) { return object->property(kHintProperty).toString(); }

// The long hint of the nearest control, from `widget` outwards, that has one.
QString LongHintAt(const QWidget* widget) {
  for (; widget != nullptr; widget = widget->parentWidget()) {
    const QVariant hint = widget->property(kHintProperty);
    // A property that is set but empty also ends the search, so a control can blank out its
    // parent's hint.
    if (hint.isValid()) return LongHint(hint.toString());
  }
  return QString();
}

}  // namespace

void SetHint(QObject* control, const QString& hint) { control->setProperty(kHintProperty, hint); }

QString ShortHint(const QString& hint) {
  const qsizetype bar = hint.indexOf(QLatin1Char('|'));
  return bar < 0 ? hint : hint.left(bar);
}

QString LongHint(const QString& hint) {
  const qsizetype bar = hint.indexOf(QLatin1Char('|'));
  return bar < 0 ? hint : hint.mid(bar + 1);
}

HintRouter::HintRouter(QObject* parent) : QObject(parent) { qApp->installEventFilter(this); }

bool HintRouter::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::Enter:
    case QEvent::Leave:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::Show:
    case QEvent::Hide:
      if (!updatePending_) {
        updatePending_ = true;
        // The filter runs before the event reaches its target; the queued call sees the state
        // afterwards.
        QMetaObject::invokeMethod(this, &HintRouter::update, Qt::QueuedConnection);
      }
      break;
    default:
      break;
  }
  return QObject::eventFilter(watched, event);
}

void HintRouter::update() {
  updatePending_ = false;
  QString hint;
  // An open menu without a highlighted item gives an empty hint, not that of the control beneath.
  if (const auto* menu = qobject_cast<const QMenu*>(QApplication::activePopupWidget())) {
    if (const QAction* item = menu->activeAction()) hint = LongHint(HintProperty(item));
  } else {
    hint = LongHintAt(QApplication::widgetAt(QCursor::pos()));
  }
  if (hint == current_) return;
  current_ = hint;
  emit hintChanged();
}
