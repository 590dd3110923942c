/*
 * Writes the work as a PDF into a byte sink: QPdfWriter draws to a small write-only device, which
 * passes each chunk straight on without gathering the file in memory.
 */
#include "ui/work_export.h"

#include <QIODevice>
#include <QPdfWriter>

#include "ui/work_content.h"
#include "ui/work_pages.h"

namespace {

// A PDF writer's bytes handed on to a sink as they come.
class SinkDevice : public QIODevice {
 public:
  explicit SinkDevice(vega::ByteSink& sink) : sink_(sink) { open(QIODevice::WriteOnly); }

 protected:
  qint64 readData(char*, qint64) override { return -1; }
  qint64 writeData(const char* data, qint64 size) override {
    sink_.Write(std::string_view(data, static_cast<size_t>(size)));
    return size;
  }

 private:
  vega::ByteSink& sink_;
};

}  // namespace

void WriteWorkPdf(const WorkContent& work, vega::ByteSink& sink, const WorkSteps& steps) {
  // Declared before the writer, so that it is destroyed after the writer that points to it.
  SinkDevice device(sink);
  QPdfWriter writer(&device);
  writer.setPageLayout(WorkPageLayout());
  writer.setTitle(work.name);
  writer.setCreator(QStringLiteral("ВЕГА"));
  PaintWork(work, writer, steps);
}
