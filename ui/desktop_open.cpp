#include "ui/desktop_open.h"

#include <QFile>
#include <QObject>
#include <QSocketNotifier>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include "ui/error_display.h"

namespace {

// One xdg-open run, watched through its process file descriptor, which
// becomes readable when the process ends.
class DesktopRequest : public QObject {
 public:
  DesktopRequest(pid_t pid, int pidfd, std::function<void()> failed, QObject* context)
      : QObject(context), pid_(pid), pidfd_(pidfd), failed_(std::move(failed)) {
    notifier_ = new QSocketNotifier(pidfd_, QSocketNotifier::Read, this);
    ConnectGuarded(notifier_, &QSocketNotifier::activated, this, &DesktopRequest::Ended);
  }
  ~DesktopRequest() override { close(pidfd_); }
  DesktopRequest(const DesktopRequest&) = delete;
  DesktopRequest& operator=(const DesktopRequest&) = delete;

 private:
  void Ended() {
    notifier_->setEnabled(false);
    // xdg-open reports failure by its exit status; ended by a signal, it
    // (or the viewer it became) was closed from outside, which is no failure.
    int status = 0;
    const bool refused = waitpid(pid_, &status, 0) == pid_ && WIFEXITED(status) && WEXITSTATUS(status) != 0;
    const std::function<void()> failed = std::move(failed_);
    deleteLater();
    if (refused) failed();
  }

  pid_t pid_;
  int pidfd_;
  std::function<void()> failed_;
  QSocketNotifier* notifier_ = nullptr;
};

}  // namespace

void OpenInDesktop(const QString& fileName, QObject* context, std::function<void()> failed) {
  const QByteArray path = QFile::encodeName(fileName);
  char program[] = "xdg-open";
  char* const arguments[] = {program, const_cast<char*>(path.constData()), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t noSignals;
  sigemptyset(&noSignals);
  posix_spawnattr_setsigmask(&attributes, &noSignals);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK);
  pid_t pid = 0;
  const int error = posix_spawnp(&pid, program, &actions, &attributes, arguments, environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) {
    failed();
    return;
  }
  // Through syscall(): the wrapper of Debian 12's C library lacks C linkage.
  const auto pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  // Without a process descriptor (a kernel before 5.3) the request stands
  // unwatched, as a desktop request that reports nothing.
  if (pidfd < 0) return;
  new DesktopRequest(pid, pidfd, std::move(failed), context);
}
