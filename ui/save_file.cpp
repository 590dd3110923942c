#include "ui/save_file.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <string>

#include "core/errors.h"

namespace {

constexpr size_t kBufferBytes = 64 * 1024;

// Gathers the writer's small pieces into writes of 64 KiB.
class SaveFileSink : public vega::ByteSink {
 public:
  explicit SaveFileSink(QSaveFile& file) : file_(file) { buffer_.reserve(kBufferBytes); }

  void Write(std::string_view bytes) override {
    if (buffer_.size() + bytes.size() <= kBufferBytes) {
      buffer_ += bytes;
      return;
    }
    Flush();
    if (bytes.size() < kBufferBytes) {
      buffer_ += bytes;
    } else {
      WriteAll(bytes);
    }
  }

  void Flush() {
    WriteAll(buffer_);
    buffer_.clear();
  }

 private:
  void WriteAll(std::string_view bytes) {
    const auto size = static_cast<qint64>(bytes.size());
    if (file_.write(bytes.data(), size) != size) throw vega::Error("Stream write error");
  }

  QSaveFile& file_;
  std::string buffer_;
};

}  // namespace

void SaveFile(const QString& fileName, const std::function<void(vega::ByteSink&)>& write) {
  QSaveFile file(fileName);
  // Unbuffered, so that a short write shows in write()'s count: a buffer
  // flushed by commit() fails there unseen, and commit() then replaces the
  // old file with the part written (Qt 6.4).
  if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
    throw vega::Error(
        ("Cannot create file " + QDir::toNativeSeparators(QFileInfo(fileName).absoluteFilePath())).toStdString());
  }
  SaveFileSink sink(file);
  write(sink);
  sink.Flush();
  if (!file.commit()) throw vega::Error("Stream write error");
}

void SaveFileBytes(const QString& fileName, std::string_view bytes) {
  SaveFile(fileName, [bytes](vega::ByteSink& sink) { sink.Write(bytes); });
}
