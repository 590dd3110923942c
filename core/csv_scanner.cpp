#include "core/csv_scanner.h"

namespace vega {

CsvScanner::CsvScanner(std::string_view bytes, std::string_view separators) : bytes_(bytes) {
  for (const char c : separators) ends_[static_cast<unsigned char>(c)] = true;
  ends_['\r'] = ends_['\n'] = true;
}

void CsvScanner::CountBreaks(size_t from, size_t to) {
  // CR LF, a lone CR and a lone LF each end a line.
  for (size_t i = from; i < to; ++i) {
    const char c = bytes_[i];
    if (c == '\n' || (c == '\r' && (i + 1 == bytes_.size() || bytes_[i + 1] != '\n'))) ++line_;
  }
}

}  // namespace vega
