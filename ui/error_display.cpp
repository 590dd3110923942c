/*
 * Builds the texts of error messages and shows them: Informed rewraps a core error with its file's
 * details, which ShowDefaultError later finds by the exception's dynamic type.
 */
#include "ui/error_display.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

#include "ui/seam.h"

namespace {

const QString kFileReason = QStringLiteral("Файл: %1\nПричина: %2");
const QString kFileLine = QStringLiteral("Файл: %1\nСтрока: %2");

}  // namespace

QString DefaultErrorText(const QString& message) {
  // back() needs a non-empty text. "!" (0x21) and ")" (0x29) end a message as they are; a letter,
  // a digit or "?" (0x3F) gets the dot.
  if (!message.isEmpty() && message.back() > QLatin1Char('.')) return message + QLatin1Char('.');
  return message;
}

QString ShownFileName(const QString& fileName) {
  return QDir::toNativeSeparators(QFileInfo(fileName).absoluteFilePath());
}

QString FileReasonText(const QString& fileName, const QString& reason) {
  // Both values go in by one arg() call, so that a "%2" inside a file name is not taken for a
  // place marker.
  return kFileReason.arg(ShownFileName(fileName), reason);
}

InformedError Informed(const QString& fileName, const vega::SystemError& error) {
  // Qt's own words for the errno, as its file classes give them: its
  // translation where it has one, the C library's text in the user's
  // language otherwise.
  return InformedError(error.what(), FileReasonText(fileName, qt_error_string(error.ErrorNumber())));
}

InformedError Informed(const QString& fileName, const vega::LineError& error) {
  return InformedError(error.what(), kFileLine.arg(ShownFileName(fileName), QString::number(error.Line())));
}

void ShowDefaultError(const std::exception& error) {
  // Null for other exceptions, whose informative text stays empty.
  const auto* informed = dynamic_cast<const InformedError*>(&error);
  Seam().ShowMessage(QApplication::activeWindow(), DefaultErrorText(QString::fromUtf8(error.what())),
                     kApplicationTitle, QMessageBox::Critical,
                     informed != nullptr ? informed->Informative() : QString());
}
