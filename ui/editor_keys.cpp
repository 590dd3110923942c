/*
 * Decides for a text field's event filter whether a key goes to a window's commands or stays with
 * the field.
 */
#include "ui/editor_keys.h"

#include <QAction>
#include <QKeyEvent>
#include <QWidget>
#include <algorithm>
#include <iterator>

namespace {

constexpr QKeyCombination kEditingKeys[] = {
    Qt::CTRL | Qt::Key_X, Qt::CTRL | Qt::Key_C, Qt::CTRL | Qt::Key_V, Qt::CTRL | Qt::Key_A,
    Qt::Key_Delete,       Qt::Key_Backspace,    kUndoKey,             kRedoKey,
};

}  // namespace

bool PassCommandShortcut(QEvent* event, const QWidget& commands) {
  if (event->type() != QEvent::ShortcutOverride) return false;
  const QKeyCombination key = static_cast<QKeyEvent*>(event)->keyCombination();
  // Tested before the actions: the main window's undo action holds Alt+Backspace too and would
  // otherwise take it from the edit.
  if (std::find(std::begin(kEditingKeys), std::end(kEditingKeys), key) != std::end(kEditingKeys)) return false;
  const QKeySequence pressed(key);
  const QList<QAction*> actions = commands.actions();
  if (std::none_of(actions.begin(), actions.end(),
                   [&pressed](const QAction* action) { return action->shortcuts().contains(pressed); })) {
    return false;
  }
  // Left unaccepted, the override lets Qt try the key as a shortcut.
  event->ignore();
  return true;
}
