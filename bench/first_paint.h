#ifndef BENCH_FIRST_PAINT_H
#define BENCH_FIRST_PAINT_H

#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <cstdio>
#include <cstdlib>

// The start-up figures of ui_bench: a child process is handed the parent's
// clock reading from just before it was started (steady_clock, the same
// clock in every process), and reports once its window is first painted.

inline long long SteadyNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Watches a window for its first paint. A paint event reaches the window
// before its controls are drawn and the picture flushed, all within one
// turn of the event loop: the time is taken at the next turn. Then it
// prints "MS WIDTH HEIGHT" and ends the process at once, as a user's start-up
// ends with the window on the screen.
class FirstPaint : public QObject {
 public:
  FirstPaint(QWidget& window, long long startNs) : window_(window), startNs_(startNs) {
    window.installEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == &window_ && event->type() == QEvent::Paint && !painted_) {
      painted_ = true;
      QTimer::singleShot(0, this, [this] {
        const double ms = static_cast<double>(SteadyNs() - startNs_) / 1e6;
        std::printf("%.3f %d %d\n", ms, window_.width(), window_.height());
        std::fflush(stdout);
        std::_Exit(0);
      });
    }
    return false;
  }

 private:
  QWidget& window_;
  long long startNs_;
  bool painted_ = false;
};

#endif
