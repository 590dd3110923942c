/*
 * Parses stored numbers strictly and gathers a cell's text: Append adds pieces up to the limit,
 * Finish turns line breaks to blanks, and Clear readies the object for the next cell.
 */
#include "core/sheet_text.h"

#include <charconv>
#include <cmath>
#include <system_error>

#include "core/limits.h"
#include "core/sheet_records.h"

namespace vega {

bool ReadStoredNumber(std::string_view text, double& value) {
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  // The pointer test refuses trailing characters: "12abc" fails though from_chars reads 12.
  return result.ec == std::errc() && result.ptr == text.data() + text.size() && std::isfinite(value);
}

void CellText::Append(std::string_view piece) {
  if (tooLong_) return;
  characters_ += Utf8Characters(piece);
  if (characters_ > static_cast<size_t>(kMaxCellLength)) {
    // What was gathered is dropped as well, and later pieces are ignored until Clear.
    tooLong_ = true;
    text_.clear();
    text_.shrink_to_fit();
    return;
  }
  text_.append(piece);
}

void CellText::Clear() {
  constexpr size_t kKept = 65536;
  if (text_.capacity() > kKept) {
    std::string().swap(text_);
  } else {
    text_.clear();
  }
  characters_ = 0;
  tooLong_ = false;
}

void CellText::Finish(bool breaksToBlanks) {
  if (!breaksToBlanks || text_.find_first_of("\r\n") == std::string::npos) return;
  std::string made;
  made.reserve(text_.size());
  for (size_t i = 0; i < text_.size(); ++i) {
    const char c = text_[i];
    if (c == '\r' || c == '\n') {
      made += ' ';
      // Skips the LF of a CR LF pair; LF followed by CR gives two blanks.
      if (c == '\r' && i + 1 < text_.size() && text_[i + 1] == '\n') ++i;
    } else {
      made += c;
    }
  }
  text_ = std::move(made);
}

}  // namespace vega
