#ifndef CORE_TEXT_BLOCK_H
#define CORE_TEXT_BLOCK_H

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vega {

// A block of cell texts: rows of cells, rows possibly of different lengths,
// as the clipboard carries them between the grid and spreadsheets and as CSV
// records hold them. The grid's cells are Windows-1251; clipboard text is
// split as UTF-8 and converted on its way into the table.
using TextBlock = std::vector<std::vector<std::string>>;

// Clipboard text into rows of cells. CR LF, a lone LF and a lone CR each end
// a row; a final line break starts no row, so "" gives no row at all and "\n"
// one row of one empty cell. Cells are split at tabs, or at ";" when the text
// holds no tab at all (lists written for a decimal comma).
TextBlock SplitTextBlock(std::string_view text);

// The block that clipboard text splits into, counted without making it, so
// that a paste too large is refused at once: rows, the longest row's cells,
// and the longest cell's characters.
struct BlockShape {
  std::int64_t rows = 0;
  std::int64_t width = 0;
  std::int64_t longestCell = 0;
};
// Of Windows-1251 text, one character a byte.
BlockShape MeasureTextBlock(std::string_view text);
// Of the clipboard's own UTF-16 text: a surrogate pair is one character, as
// it is one cell character ("?") once converted.
BlockShape MeasureTextBlock(std::u16string_view text);

// The length of the block's longest row: its width in cells.
int BlockWidth(const TextBlock& block);

// The block as clipboard text: cells separated by tabs, every row ended by a
// line feed, as spreadsheets write it, so that SplitTextBlock gives the
// block back, a last row of empty cells included.
std::string JoinTextBlock(const TextBlock& block);

}  // namespace vega

#endif
