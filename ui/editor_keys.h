#ifndef UI_EDITOR_KEYS_H
#define UI_EDITOR_KEYS_H

class QEvent;
class QWidget;

// For the event filter of a line edit in which the main window's shortcuts
// act (the grid's cell editor, the report's find field). A line edit claims
// Ctrl+Z (undo) in its ShortcutOverride, and on X11 Ctrl+E and Ctrl+D too;
// the override is refused here for any shortcut of `commands`' actions, so
// that the key reaches the command. The editing keys (cut, copy, paste,
// select all, Delete, Backspace, undo and redo) stay the edit's own. Tells
// whether it refused the event, which the filter then consumes.
bool PassCommandShortcut(QEvent* event, const QWidget& commands);

#endif
