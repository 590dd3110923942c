#include "ui/save_file.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include "core/errors.h"

void SaveFileBytes(const QString& fileName, const std::string& bytes) {
  QSaveFile file(fileName);
  // Unbuffered, so that a short write shows in write()'s count: a buffer
  // flushed by commit() fails there unseen, and commit() then replaces the
  // old file with the part written (Qt 6.4).
  if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
    throw vega::Error(
        ("Cannot create file " + QDir::toNativeSeparators(QFileInfo(fileName).absoluteFilePath())).toStdString());
  }
  const auto size = static_cast<qint64>(bytes.size());
  if (file.write(bytes.data(), size) != size || !file.commit()) throw vega::Error("Stream write error");
}
