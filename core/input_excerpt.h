#ifndef CORE_INPUT_EXCERPT_H
#define CORE_INPUT_EXCERPT_H

#include <cstddef>
#include <string>
#include <string_view>

namespace vega {

// How a message quotes what it was given (a cell, a line of a file, an
// argument): at most the first kExcerptCharacters characters, followed by
// "…" when there were more, and every NUL shown as the two characters "\0".
// A file of one huge line must not hand a message box a million characters,
// and a message travels as a C string through what(), which a NUL would end.
inline constexpr std::size_t kExcerptCharacters = 64;

// Windows-1251 text (one character a byte); the excerpt is UTF-8.
std::string ExcerptCp1251(std::string_view text);
// UTF-8 text, counted by code point; a malformed byte counts as one
// character and is kept as it is.
std::string ExcerptUtf8(std::string_view text);

}  // namespace vega

#endif
