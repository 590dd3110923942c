/*
 * Builds window commands and wires them to a plain text view. NewWindowAction is the common step
 * that gives a window an action with its shortcut, and the view's own signals and slots do the
 * rest.
 */
#include "ui/text_view.h"

#include <QAction>
#include <QMenu>
#include <QPlainTextEdit>

namespace {

const QString kCopy = QStringLiteral("Копировать");
const QString kSelectAll = QStringLiteral("Выделить всё");

}  // namespace

QAction* NewWindowAction(QWidget* window, const QString& text, const QKeySequence& shortcut) {
  auto* action = new QAction(text, window);
  action->setShortcut(shortcut);
  action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  // A widget shortcut works only for an action added to the widget; being its parent is not
  // enough.
  window->addAction(action);
  return action;
}

TextViewActions AddTextViewActions(QWidget* window, QPlainTextEdit* text) {
  TextViewActions actions;
  actions.copy = NewWindowAction(window, kCopy, QKeySequence(Qt::CTRL | Qt::Key_C));
  // copyAvailable is sent only when a selection appears or goes, so the state before the first one
  // is set here.
  actions.copy->setEnabled(false);
  actions.selectAll = NewWindowAction(window, kSelectAll, QKeySequence(Qt::CTRL | Qt::Key_A));
  QObject::connect(text, &QPlainTextEdit::copyAvailable, actions.copy, &QAction::setEnabled);
  QObject::connect(actions.copy, &QAction::triggered, text, &QPlainTextEdit::copy);
  QObject::connect(actions.selectAll, &QAction::triggered, text, &QPlainTextEdit::selectAll);
  return actions;
}

void UseContextMenu(QPlainTextEdit* text, QMenu* menu) {
  text->setContextMenuPolicy(Qt::CustomContextMenu);
  // The position comes in viewport coordinates. With the menu as context object, the connection
  // ends when the menu is destroyed.
  QObject::connect(text, &QWidget::customContextMenuRequested, menu,
                   [text, menu](const QPoint& at) { menu->popup(text->viewport()->mapToGlobal(at)); });
}
