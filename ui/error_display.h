#ifndef UI_ERROR_DISPLAY_H
#define UI_ERROR_DISPLAY_H

#include <QObject>
#include <QString>
#include <exception>
#include <functional>
#include <type_traits>
#include <utility>

#include "core/errors.h"

// The application title: the caption of the default error display.
inline const QString kApplicationTitle = QStringLiteral("ВЕГА");

// The text the default error display shows for a message: a "." is added
// when the last character's code is above that of ".".
QString DefaultErrorText(const QString& message);

// An error whose message box says more than its message, in its
// informative text: the file and the system's reason, the line at fault.
class InformedError : public vega::Error {
 public:
  InformedError(const std::string& message, QString informative)
      : vega::Error(message), informative_(std::move(informative)) {}
  const QString& Informative() const { return informative_; }

 private:
  QString informative_;
};

// A file's full name as messages show it.
QString ShownFileName(const QString& fileName);

// "Файл: %1\nПричина: %2": the file's full name and the reason, in the
// user's language, that the system or Qt gives.
QString FileReasonText(const QString& fileName, const QString& reason);

// The core's errors of reading `fileName`, the informative text added: the
// system's reason for its errno, or "Файл: %1\nСтрока: %2" for the line.
InformedError Informed(const QString& fileName, const vega::SystemError& error);
InformedError Informed(const QString& fileName, const vega::LineError& error);

// The default error display: the error's message, caption "ВЕГА", stop icon,
// and the informative text of an InformedError.
void ShowDefaultError(const std::exception& error);

// Runs a handler so that no exception crosses Qt's event loop: an error ends
// the handler where it occurs and reaches the default error display.
template <typename Handler>
void Guarded(Handler&& handler) {
  try {
    std::forward<Handler>(handler)();
  } catch (const std::exception& error) {
    ShowDefaultError(error);
  }
}

// The one way to connect a handler that can throw: the handler (a member
// function of `receiver`, taking the signal's arguments or none) runs
// Guarded, so that an error reaches the default error display and never
// crosses the event loop, whoever adds a handler later.
template <typename Sender, typename Signal, typename Receiver, typename Handler>
QMetaObject::Connection ConnectGuarded(Sender* sender, Signal signal, Receiver* receiver, Handler handler) {
  return QObject::connect(sender, signal, receiver, [receiver, handler](auto... arguments) {
    Guarded([&] {
      if constexpr (std::is_invocable_v<Handler, Receiver*, decltype(arguments)...>) {
        std::invoke(handler, receiver, arguments...);
      } else {
        std::invoke(handler, receiver);
      }
    });
  });
}

#endif
