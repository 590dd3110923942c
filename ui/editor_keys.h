#ifndef UI_EDITOR_KEYS_H
#define UI_EDITOR_KEYS_H

#include <QKeyCombination>

class QEvent;
class QWidget;

// Undo and redo: of the table in the main window, of the text in a cell
// editor, whatever the platform's key scheme says.
inline constexpr QKeyCombination kUndoKey = Qt::ALT | Qt::Key_Backspace;
inline constexpr QKeyCombination kRedoKey = Qt::CTRL | Qt::Key_Y;

// For the event filter of a line edit in which the main window's shortcuts
// act (the grid's cell editor, the report's find field). A line edit claims
// Ctrl+Z (undo) in its ShortcutOverride, and on X11 Ctrl+E and Ctrl+D too;
// the override is refused here for any shortcut of `commands`' actions, so
// that the key reaches the command. The editing keys (cut, copy, paste,
// select all, Delete, Backspace, undo and redo) stay the edit's own. Tells
// whether it refused the event, which the filter then consumes.
bool PassCommandShortcut(QEvent* event, const QWidget& commands);

#endif
