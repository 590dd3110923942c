#include "core/input_excerpt.h"

#include "core/cp1251.h"

namespace vega {
namespace {

constexpr const char* kEllipsis = "\u2026";

// The kept characters (UTF-8) with each NUL spelled out, and the ellipsis
// when characters were left off.
std::string Finish(std::string_view kept, bool cut) {
  std::string out;
  out.reserve(kept.size() + 8);
  for (const char c : kept) {
    if (c == '\0') {
      out += "\\0";
    } else {
      out += c;
    }
  }
  if (cut) out += kEllipsis;
  return out;
}

}  // namespace

std::string ExcerptCp1251(std::string_view text) {
  const bool cut = text.size() > kExcerptCharacters;
  return Finish(Cp1251ToUtf8(text.substr(0, kExcerptCharacters)), cut);
}

std::string ExcerptUtf8(std::string_view text) {
  std::string_view rest = text;
  for (std::size_t i = 0; i < kExcerptCharacters && !rest.empty(); ++i) NextUtf8(rest);
  return Finish(text.substr(0, text.size() - rest.size()), !rest.empty());
}

}  // namespace vega
