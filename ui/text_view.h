#ifndef UI_TEXT_VIEW_H
#define UI_TEXT_VIEW_H

#include <QKeySequence>
#include <QString>

class QAction;
class QMenu;
class QPlainTextEdit;
class QWidget;

// A command of `window`'s own, on `shortcut` (none when empty), acting while
// the focus is within the window.
QAction* NewWindowAction(QWidget* window, const QString& text, const QKeySequence& shortcut);

// "Копировать" (Ctrl+C, while some text is selected) and "Выделить всё"
// (Ctrl+A) of a read-only text view, as commands of its window.
struct TextViewActions {
  QAction* copy = nullptr;
  QAction* selectAll = nullptr;
};
TextViewActions AddTextViewActions(QWidget* window, QPlainTextEdit* text);

// `menu` pops up where the user asks for the text view's context menu.
void UseContextMenu(QPlainTextEdit* text, QMenu* menu);

#endif
