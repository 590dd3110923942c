#include "core/text_block.h"

#include <algorithm>

namespace vega {

namespace {

constexpr size_t kNone = std::string_view::npos;

// The text from `start` up to `end` (kNone: to the end of the text).
std::string_view Piece(std::string_view text, size_t start, size_t end) {
  return text.substr(start, end == kNone ? kNone : end - start);
}

}  // namespace

TextBlock SplitTextBlock(std::string_view text) {
  const char separator = text.find('\t') != kNone ? '\t' : ';';
  TextBlock block;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find_first_of("\r\n", start);
    const std::string_view line = Piece(text, start, end);
    auto& row = block.emplace_back();
    size_t cell = 0;
    for (;;) {
      const size_t next = line.find(separator, cell);
      row.emplace_back(Piece(line, cell, next));
      if (next == kNone) break;
      cell = next + 1;
    }
    if (end == kNone) break;
    start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
  }
  return block;
}

int BlockWidth(const TextBlock& block) {
  size_t width = 0;
  for (const auto& row : block) width = std::max(width, row.size());
  return static_cast<int>(width);
}

std::string JoinTextBlock(const TextBlock& block) {
  std::string text;
  for (const auto& row : block) {
    for (size_t i = 0; i < row.size(); ++i) {
      if (i > 0) text += '\t';
      text += row[i];
    }
    text += '\n';
  }
  return text;
}

}  // namespace vega
