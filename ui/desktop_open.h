#ifndef UI_DESKTOP_OPEN_H
#define UI_DESKTOP_OPEN_H

#include <QString>
#include <functional>

class QObject;

// Hands a document to the desktop's application for its type through
// xdg-open, without waiting for it: xdg-open may wait until the viewer it
// started is closed. It runs in a session of its own, so that the viewer
// outlives the program. When xdg-open cannot be started, `failed` runs at
// once; when it exits with a failure status (no such file, "no method
// available", an application that failed), `failed` runs then, in the event
// loop, unless `context` is gone by then.
void OpenInDesktop(const QString& fileName, QObject* context, std::function<void()> failed);

#endif
