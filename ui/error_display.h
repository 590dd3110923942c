#ifndef UI_ERROR_DISPLAY_H
#define UI_ERROR_DISPLAY_H

#include <QString>
#include <exception>
#include <utility>

// The application title: the caption of the default error display.
inline const QString kApplicationTitle = QStringLiteral("ВЕГА");

// The text the default error display shows for a message: a "." is added
// when the last character's code is above that of ".".
QString DefaultErrorText(const QString& message);

// The default error display: the error's message, caption "ВЕГА", stop icon.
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

#endif
