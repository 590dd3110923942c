#include "ui/long_work.h"

#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPointer>
#include <QProgressDialog>
#include <QWidget>
#include <algorithm>
#include <exception>
#include <memory>
#include <utility>
#include <vector>

#include "ui/error_display.h"

namespace {

const QString kReadingFile = QStringLiteral("Чтение файла %1…");
const QString kWritingFile = QStringLiteral("Запись файла %1…");
const QString kCancel = QStringLiteral("Отмена");

// The bar's steps: finer than any bar is wide.
constexpr int kBarSteps = 1000;

int g_dialogDelayMs = kLongWorkDialogMs;

// The input a window takes from the user; everything else (painting,
// timers, the signal notifier) goes on while the work runs.
bool IsInput(QEvent::Type type) {
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::NonClientAreaMouseMove:
    case QEvent::HoverEnter:
    case QEvent::HoverMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::InputMethod:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::Close:
      return true;
    default:
      return false;
  }
}

// The work under way: its progress, the block on the windows' input and
// the dialog.
class LongWork : public QObject, public vega::Progress {
 public:
  LongWork(QWidget* parent, QString label)
      : parent_(parent), label_(std::move(label)), active_(QApplication::activeWindow()) {
    for (QWidget* window : QApplication::topLevelWidgets()) blocked_.emplace_back(window);
    qApp->installEventFilter(this);
    QApplication::setOverrideCursor(Qt::BusyCursor);
    clock_.start();
  }

  ~LongWork() override {
    // The window active before the dialog is active again at once (the
    // window system's word on it comes later), so that keys and shortcuts go
    // where they went.
    if (dialog_ && active_ && active_->isVisible()) {
      dialog_.reset();
      QApplication::setActiveWindow(active_);
      active_->activateWindow();
    }
    dialog_.reset();
    QApplication::restoreOverrideCursor();
    qApp->removeEventFilter(this);
  }

  LongWork(const LongWork&) = delete;
  LongWork& operator=(const LongWork&) = delete;

  bool GoOn(std::uint64_t done, std::uint64_t total) override {
    if (stopped_) return false;
    const qint64 now = clock_.elapsed();
    const bool dialogDue = !dialog_ && now >= g_dialogDelayMs;
    if (now - lastEvents_ < kLongWorkEventsMs && !dialogDue) return true;
    lastEvents_ = now;
    if (dialogDue) ShowDialog();
    if (dialog_) {
      if (total == 0) {
        dialog_->setMaximum(0);  // a busy bar
      } else {
        dialog_->setValue(static_cast<int>(static_cast<double>(std::min(done, total)) / static_cast<double>(total) *
                                           kBarSteps));
      }
    }
    QCoreApplication::processEvents();
    return !stopped_;
  }

  // The work is over: input that came since the last telling is swallowed
  // with the rest.
  void Finish() { QCoreApplication::processEvents(); }

  void StopThen(std::function<void()> action) {
    stopped_ = true;
    if (!after_) after_ = std::move(action);
  }
  std::function<void()> TakeAfter() { return std::move(after_); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!IsInput(event->type()) || !Blocked(watched, event->type())) return false;
    // Accepted, a shortcut override keeps the key from the shortcuts; a close
    // ignored leaves the window open.
    if (event->type() == QEvent::ShortcutOverride) {
      event->accept();
    } else if (event->type() == QEvent::Close) {
      event->ignore();
    }
    return true;
  }

 private:
  // Whether the event goes to a window that was open when the work began:
  // the dialog, and a window shown over it (a message box), take input.
  bool Blocked(QObject* watched, QEvent::Type type) const {
    QObject* owner = watched;
    while (owner != nullptr && !owner->isWidgetType()) owner = owner->parent();
    // A shortcut of no window (an application's own) is blocked too; other
    // events to objects that are no widgets reach a widget after.
    if (owner == nullptr) return type == QEvent::Shortcut;
    const QWidget* window = static_cast<QWidget*>(owner)->window();
    for (const QPointer<QWidget>& blocked : blocked_) {
      if (blocked == window) return true;
    }
    return false;
  }

  void ShowDialog() {
    dialog_ = std::make_unique<QProgressDialog>(label_, kCancel, 0, kBarSteps, parent_);
    dialog_->setWindowTitle(kApplicationTitle);
    dialog_->setWindowModality(Qt::ApplicationModal);
    dialog_->setAutoReset(false);
    dialog_->setAutoClose(false);
    dialog_->setMinimumDuration(0);
    // Отмена, Esc and the close box all cancel.
    connect(dialog_.get(), &QProgressDialog::canceled, this, [this] { stopped_ = true; });
    dialog_->show();
  }

  QWidget* parent_;
  QString label_;
  std::vector<QPointer<QWidget>> blocked_;
  QElapsedTimer clock_;
  // Work shorter than kLongWorkEventsMs runs as any command does, without
  // an event between its start and its end.
  qint64 lastEvents_ = 0;
  QPointer<QWidget> active_;
  std::unique_ptr<QProgressDialog> dialog_;
  bool stopped_ = false;
  std::function<void()> after_;
};

LongWork* g_current = nullptr;

}  // namespace

bool RunLongWork(QWidget* parent, const QString& label, const std::function<void(vega::Progress&)>& work) {
  if (g_current != nullptr) {
    try {
      work(*g_current);
      return true;
    } catch (const vega::Stopped&) {
      return false;
    }
  }
  bool done = false;
  std::exception_ptr error;
  std::function<void()> after;
  {
    LongWork longWork(parent, label);
    g_current = &longWork;
    try {
      work(longWork);
      done = true;
    } catch (const vega::Stopped&) {
    } catch (...) {
      error = std::current_exception();
    }
    longWork.Finish();
    g_current = nullptr;
    after = longWork.TakeAfter();
  }
  // The work has unwound: its files are closed and removed.
  if (after) {
    after();
    return false;
  }
  if (error) std::rethrow_exception(error);
  return done;
}

bool LongWorkUnderWay() { return g_current != nullptr; }

void WhenNoLongWork(std::function<void()> action) {
  if (g_current == nullptr) {
    action();
    return;
  }
  g_current->StopThen(std::move(action));
}

QString ReadingFileLabel(const QString& fileName) { return kReadingFile.arg(QFileInfo(fileName).fileName()); }

QString WritingFileLabel(const QString& fileName) { return kWritingFile.arg(QFileInfo(fileName).fileName()); }

void SetLongWorkDialogDelay(int ms) { g_dialogDelayMs = ms; }
