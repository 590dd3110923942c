/*
 * Punctuates an exception's text and shows it as a critical message through the seam.
 */
#include "ui/error_display.h"

#include <QApplication>

#include "ui/seam.h"

QString DefaultErrorText(const QString& message) {
  // back() needs a non-empty text; a final ")" (41, below 46) gets no period.
  if (!message.isEmpty() && message.back() > QLatin1Char('.')) return message + QLatin1Char('.');
  return message;
}

void ShowDefaultError(const std::exception& error) {
  Seam().ShowMessage(QApplication::activeWindow(), DefaultErrorText(QString::fromUtf8(error.what())),
                     kApplicationTitle, QMessageBox::Critical);
}
