/*
 * Gathers output in one buffer, made when first needed, and writes it when there is no more room
 * or when Flush is called. A failed write leaves its errno in errorNumber_.
 */
#include "cli/output_stream.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

#include "core/cp1251.h"

namespace cli {

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // A pipe or terminal may take only part of the bytes; the loop goes on with the rest.
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

OutputStream::OutputStream(int fd) : fd_(fd) {}

char* OutputStream::Buffer() {
  if (!buffer_) buffer_.reset(new char[kCapacity]);
  return buffer_.get();
}

void OutputStream::Put(std::string_view bytes) {
  char* const buffer = Buffer();
  while (!Failed() && !bytes.empty()) {
    if (size_ == kCapacity) Flush();
    const size_t n = std::min(bytes.size(), kCapacity - size_);
    std::memcpy(buffer + size_, bytes.data(), n);
    size_ += n;
    bytes.remove_prefix(n);
  }
}

void OutputStream::PutUtf8Of1251(std::string_view cp1251) {
  char* const buffer = Buffer();
  while (!Failed() && !cp1251.empty()) {
    if (kCapacity - size_ < vega::kMaxUtf8PerCp1251Byte) Flush();
    // Counts each byte at its longest UTF-8 form, so the conversion cannot run past the buffer;
    // the flush above makes n at least 1.
    const size_t n = std::min(cp1251.size(), (kCapacity - size_) / vega::kMaxUtf8PerCp1251Byte);
    size_ += vega::Cp1251ToUtf8(cp1251.substr(0, n), buffer + size_);
    cp1251.remove_prefix(n);
  }
}

void OutputStream::Flush() {
  if (!Failed() && size_ > 0) {
    if (beforeWrite_) beforeWrite_();
    // A failure with no errno of its own still counts as one.
    if (!WriteAll(fd_, std::string_view(buffer_.get(), size_))) errorNumber_ = errno != 0 ? errno : EIO;
  }
  // Emptied after a failure too, so the same bytes are not tried again.
  size_ = 0;
}

}  // namespace cli
