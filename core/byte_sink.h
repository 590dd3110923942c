#ifndef CORE_BYTE_SINK_H
#define CORE_BYTE_SINK_H

#include <string>
#include <string_view>
#include <utility>

namespace vega {

// Where a file writer's bytes go, a few at a time (a line, a field), so that
// a file of hundreds of megabytes is never made whole in memory: the windows
// write into the file as the bytes come, buffered; a string gathers them for
// tests and for bytes that are wanted whole.
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  virtual void Write(std::string_view bytes) = 0;
};

class StringSink : public ByteSink {
 public:
  void Write(std::string_view bytes) override { bytes_ += bytes; }
  std::string Take() { return std::move(bytes_); }

 private:
  std::string bytes_;
};

}  // namespace vega

#endif
