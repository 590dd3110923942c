/*
 * Runs tables of byte strings through the UTF-8 check and through the decoding of UTF-16 and
 * UTF-32, and compares the results with values written by hand. Wide text takes one path: the byte
 * order mark gives a form of unit width and byte order, the form picks out the units after the
 * mark, and these are appended to a string as UTF-8. The form has to come first, because the later
 * calls depend on it. A width of 0 means that no wide mark was found.
 */
#include "core/text_encoding.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>

namespace vega {
namespace {

using namespace std::string_view_literals;

TEST(Utf8Validity, WellFormedTextOnly) {
  struct Row {
    const char* name;
    std::string_view bytes;
    bool valid;
  };
  // The sv suffix is needed where the bytes contain a NUL: a view made from a plain literal ends
  // at the first one, so "a\0b" would be tested as "a".
  const Row rows[] = {
      {"empty", "", true},
      {"ASCII with a NUL", "a\0b"sv, true},
      {"Cyrillic", "Год", true},
      {"four bytes", "\xF0\x9F\x98\x80", true},
      // U+FFFD is also what the decoder gives for a fault: written out, it
      // is a character.
      {"replacement character written out", "\xEF\xBF\xBD", true},
      {"highest character", "\xF4\x8F\xBF\xBF", true},
      {"Windows-1251", "\xC3\xEE\xE4", false},
      {"lone continuation byte", "a\x80", false},
      {"cut short", "\xD0", false},
      {"cut short in three", "\xE2\x82", false},
      {"overlong", "\xC0\xAF", false},
      {"overlong in three", "\xE0\x80\xAF", false},
      {"surrogate", "\xED\xA0\x80", false},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(IsValidUtf8(row.bytes), row.valid);
  }
}

TEST(WideText, TheMarkNamesWidthAndOrder) {
  struct Row {
    const char* name;
    std::string_view bytes;
    size_t width;
    bool bigEndian;
  };
  // Some literals are split after the mark because a hex escape takes in every hex digit that
  // follows: "\xFEA" would be one escape instead of the byte FE and the letter A.
  const Row rows[] = {
      {"UTF-16 little-endian", "\xFF\xFE" "A\0"sv, 2, false},
      {"UTF-16 big-endian", "\xFE\xFF\0A"sv, 2, true},
      // Starts as the UTF-16 little-endian mark does.
      {"UTF-32 little-endian", "\xFF\xFE\0\0"sv, 4, false},
      {"UTF-32 big-endian", "\0\0\xFE\xFF"sv, 4, true},
      {"UTF-8 mark", "\xEF\xBB\xBF", 0, false},
      {"no mark", "t/Y;Y1", 0, false},
      {"one byte of a mark", "\xFF", 0, false},
      {"empty", "", 0, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const WideForm form = WideFormOf(row.bytes);
    EXPECT_EQ(form.width, row.width);
    EXPECT_EQ(form.bigEndian, row.bigEndian);
    // The UTF-8 mark has to answer false here: its width is 0, as for text with no mark.
    EXPECT_EQ(HasWideByteOrderMark(row.bytes), row.width != 0);
  }
}

// Decoded a piece at a time, as the CSV reader decodes each field; the
// characters counted before a field is copied are those the decoding gives.
TEST(WideText, DecodesToUtf8WithoutTheMark) {
  struct Row {
    const char* name;
    std::string_view bytes;
    std::string_view utf8;
  };
  // The surrogate pair 3D D8 00 DE reads as D83D DE00 in little-endian order, which is U+1F600 and
  // so the four bytes F0 9F 98 80. A surrogate without its partner becomes one U+FFFD, while an
  // incomplete unit at the end is dropped without a replacement.
  const Row rows[] = {
      {"UTF-16 little-endian", "\xFF\xFE" "A\0\x2F\x04"sv, "AЯ"},
      {"UTF-16 big-endian", "\xFE\xFF\0A\x04\x2F"sv, "AЯ"},
      {"UTF-32 little-endian", "\xFF\xFE\0\0" "A\0\0\0\x2F\x04\0\0"sv, "AЯ"},
      {"UTF-32 big-endian", "\0\0\xFE\xFF\0\0\0A\0\0\x04\x2F"sv, "AЯ"},
      {"mark alone", "\xFF\xFE", ""},
      {"surrogate pair", "\xFF\xFE\x3D\xD8\x00\xDE"sv, "\xF0\x9F\x98\x80"},
      {"high surrogate last", "\xFF\xFE" "A\0\x3D\xD8"sv, "A\xEF\xBF\xBD"},
      {"high surrogate before a character", "\xFF\xFE\x3D\xD8" "A\0"sv, "\xEF\xBF\xBD" "A"},
      {"lone low surrogate", "\xFF\xFE\x00\xDE" "A\0"sv, "\xEF\xBF\xBD" "A"},
      {"UTF-32 surrogate", "\xFF\xFE\0\0\x00\xD8\0\0"sv, "\xEF\xBF\xBD"},
      {"UTF-32 beyond U+10FFFF", "\0\0\xFE\xFF\0\x11\0\0"sv, "\xEF\xBF\xBD"},
      {"UTF-32 highest character", "\0\0\xFE\xFF\0\x10\xFF\xFF"sv, "\xF4\x8F\xBF\xBF"},
      {"incomplete last unit", "\xFF\xFE" "A\0B"sv, "A"},
      {"incomplete last UTF-32 unit", "\xFF\xFE\0\0" "A\0\0\0B\0\0"sv, "A"},
      {"NUL", "\xFF\xFE\0\0\0\0\0\0"sv, "\0"sv},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const WideForm form = WideFormOf(row.bytes);
    const std::string_view units = WideUnits(row.bytes, form);
    std::string utf8;
    AppendWideAsUtf8(units, form, utf8);
    EXPECT_EQ(utf8, row.utf8);
    // Counts the bytes that are not continuation bytes (10xxxxxx), which is one for each
    // character. "AЯ" is 41 D0 AF: AF is passed over, giving 2. A replacement character counts as
    // one as well.
    const auto characters = static_cast<size_t>(
        std::count_if(row.utf8.begin(), row.utf8.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
    EXPECT_EQ(WideCharacters(units, form), characters);
  }
}

}  // namespace
}  // namespace vega
