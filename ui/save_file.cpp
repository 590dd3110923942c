#include "ui/save_file.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include "core/errors.h"

void SaveFileBytes(const QString& fileName, const std::string& bytes) {
  QSaveFile file(fileName);
  if (!file.open(QIODevice::WriteOnly)) {
    throw vega::Error(
        ("Cannot create file " + QDir::toNativeSeparators(QFileInfo(fileName).absoluteFilePath())).toStdString());
  }
  const auto size = static_cast<qint64>(bytes.size());
  if (file.write(bytes.data(), size) != size || !file.commit()) throw vega::Error("Stream write error");
}
