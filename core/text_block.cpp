/*
 * Splits clipboard text into rows of cells, measures that split without building it, and joins
 * rows back into text. Splitting and both measurements share one walk, so a size found beforehand
 * follows the same rules as the block built later. The walk announces a row before its cells, and
 * its callers rely on that order.
 */
#include "core/text_block.h"

#include <algorithm>

namespace vega {

namespace {

// Walks clipboard text as SplitTextBlock splits it: `cell(start, end)` for
// every cell, after `row()` at the start of each row.
template <typename Char, typename OnRow, typename OnCell>
void WalkTextBlock(std::basic_string_view<Char> text, OnRow row, OnCell cell) {
  // Chosen once for the whole text: "a;b\tc" gives "a;b" and "c", as a single tab makes semicolons
  // ordinary.
  const Char separator = text.find(Char('\t')) != std::basic_string_view<Char>::npos ? Char('\t') : Char(';');
  const size_t n = text.size();
  size_t i = 0;
  while (i < n) {
    row();
    size_t start = i;
    for (; i < n && text[i] != Char('\r') && text[i] != Char('\n'); ++i) {
      if (text[i] == separator) {
        cell(start, i);
        start = i + 1;
      }
    }
    // The row's last cell has no separator after it, so "a\t" gives "a" and an empty cell.
    cell(start, i);
    if (i == n) break;
    i += (text[i] == Char('\r') && i + 1 < n && text[i + 1] == Char('\n')) ? size_t{2} : size_t{1};
  }
}

// The characters a cell of clipboard text becomes: a surrogate pair is one.
std::int64_t CellLength(std::string_view, size_t start, size_t end) { return static_cast<std::int64_t>(end - start); }
std::int64_t CellLength(std::u16string_view text, size_t start, size_t end) {
  std::int64_t length = static_cast<std::int64_t>(end - start);
  // Starts one past `start`, so that text[i - 1] stays inside the cell. A letter and a surrogate
  // pair are three units and count as 2.
  for (size_t i = start + 1; i < end; ++i) {
    if (text[i] >= 0xDC00 && text[i] <= 0xDFFF && text[i - 1] >= 0xD800 && text[i - 1] <= 0xDBFF) --length;
  }
  return length;
}

template <typename Char>
BlockShape Measure(std::basic_string_view<Char> text) {
  BlockShape shape;
  std::int64_t cells = 0;
  WalkTextBlock(
      text,
      [&] {
        ++shape.rows;
        cells = 0;
      },
      [&](size_t start, size_t end) {
        shape.width = std::max(shape.width, ++cells);
        shape.longestCell = std::max(shape.longestCell, CellLength(text, start, end));
      });
  return shape;
}

}  // namespace

TextBlock SplitTextBlock(std::string_view text) {
  TextBlock block;
  WalkTextBlock(
      text, [&block] { block.emplace_back(); },
      [&](size_t start, size_t end) { block.back().emplace_back(text.substr(start, end - start)); });
  return block;
}

BlockShape MeasureTextBlock(std::string_view text) { return Measure(text); }

BlockShape MeasureTextBlock(std::u16string_view text) { return Measure(text); }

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
    // The last row gets its break too: one row of one empty cell would otherwise become "", which
    // splits into no row.
    text += '\n';
  }
  return text;
}

}  // namespace vega
