#include "ui/save_file.h"

#include <QSaveFile>
#include <string>

#include "ui/error_display.h"

namespace {

constexpr size_t kBufferBytes = 64 * 1024;

// Gathers the writer's small pieces into writes of 64 KiB.
class SaveFileSink : public vega::ByteSink {
 public:
  SaveFileSink(QSaveFile& file, const QString& fileName) : file_(file), fileName_(fileName) {
    buffer_.reserve(kBufferBytes);
  }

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
  // A write that meets a full disk or a size limit part-way comes back short
  // with no error (Qt 6.4 keeps the count of what was written); writing the
  // rest again fails at once, and then Qt tells why.
  void WriteAll(std::string_view bytes) {
    while (!bytes.empty()) {
      const qint64 written = file_.write(bytes.data(), static_cast<qint64>(bytes.size()));
      if (written <= 0) throw InformedError("Stream write error", FileReasonText(fileName_, file_.errorString()));
      bytes.remove_prefix(static_cast<size_t>(written));
    }
  }

  QSaveFile& file_;
  const QString& fileName_;
  std::string buffer_;
};

}  // namespace

void SaveFile(const QString& fileName, const std::function<void(vega::ByteSink&)>& write) {
  QSaveFile file(fileName);
  // Unbuffered, so that a short write shows in write()'s count: a buffer
  // flushed by commit() fails there unseen, and commit() then replaces the
  // old file with the part written (Qt 6.4).
  if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
    throw InformedError(("Cannot create file " + ShownFileName(fileName)).toStdString(),
                        FileReasonText(fileName, file.errorString()));
  }
  SaveFileSink sink(file, fileName);
  write(sink);
  sink.Flush();
  if (!file.commit()) throw InformedError("Stream write error", FileReasonText(fileName, file.errorString()));
}

void SaveFileBytes(const QString& fileName, std::string_view bytes) {
  SaveFile(fileName, [bytes](vega::ByteSink& sink) { sink.Write(bytes); });
}
