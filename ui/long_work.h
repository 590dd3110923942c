#ifndef UI_LONG_WORK_H
#define UI_LONG_WORK_H

#include <QString>
#include <functional>

#include "core/progress.h"

class QWidget;

// Long work on the GUI thread (opening and saving a file, "Вставить
// таблицу", writing an export), shown while it runs and stopped by the user.

// The progress dialog shows once the work has run this long.
inline constexpr int kLongWorkDialogMs = 500;
// The windows' events are processed at least this often while it runs, so
// that they repaint and no event waits long.
inline constexpr int kLongWorkEventsMs = 10;

// Runs `work`, which tells its progress through the one it is handed, as one
// command: input to every window open at the start is blocked at once (keys,
// mouse, shortcuts, drops, closing), a busy pointer shows, and the windows'
// other events go on being processed from the progress. Once the work has
// run kLongWorkDialogMs, a modal progress dialog over `parent` shows: caption
// "ВЕГА", `label`, a bar, and "Отмена" (also Esc and its close box), which
// stops the work at its next telling. True when the work ran to its end,
// false when it was stopped (it threw vega::Stopped, having changed
// nothing); any other error passes on. Within long work already under way,
// `work` runs as part of it, with its dialog.
bool RunLongWork(QWidget* parent, const QString& label, const std::function<void(vega::Progress&)>& work);

// Whether long work is under way: the windows take no command meanwhile.
bool LongWorkUnderWay();

// Runs `action` now, or, while long work is under way, stops the work and
// runs `action` once it has unwound (its temporary files gone) and before
// RunLongWork returns: the end of the program on a signal must never leave
// half a command behind.
void WhenNoLongWork(std::function<void()> action);

// The labels of the work on files, the file named without its folder.
QString ReadingFileLabel(const QString& fileName);
QString WritingFileLabel(const QString& fileName);

// Tests show the dialog without waiting: a delay of 0 shows it at the
// work's first telling.
void SetLongWorkDialogDelay(int ms);

#endif
