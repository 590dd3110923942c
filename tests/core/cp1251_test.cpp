#include "core/cp1251.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <ios>
#include <string_view>

namespace vega {
namespace {

TEST(Cp1251, EveryByteSurvivesTheRoundTrip) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  EXPECT_EQ(Utf8ToCp1251(Cp1251ToUtf8(all)), all);
}

// ASCII is copied in blocks: a letter anywhere in a block must stop it.
TEST(Cp1251, OneLetterAnywhereInAsciiText) {
  for (size_t at = 0; at < 70; ++at) {
    SCOPED_TRACE(at);
    std::string bytes(70, '7');
    bytes[at] = '\xC0';
    EXPECT_EQ(Cp1251ToUtf8(bytes), std::string(at, '7') + "А" + std::string(69 - at, '7'));
  }
}

TEST(Cp1251, EveryByteBecomesTheUtf8OfItsCodePoint) {
  for (int b = 0; b < 256; ++b) {
    SCOPED_TRACE(b);
    const std::string text = Cp1251ToUtf8(std::string(1, static_cast<char>(b)));
    std::string_view utf8 = text;
    EXPECT_EQ(NextUtf8(utf8), Cp1251ToUnicode(static_cast<unsigned char>(b)));
    EXPECT_TRUE(utf8.empty());
  }
}

// The one encoder serves the code page's table and the wide files' text:
// every character, at every length, decodes back to itself.
TEST(Utf8, EveryCharacterEncodesToWhatDecodesBack) {
  for (char32_t code = 0; code <= 0x10FFFF; ++code) {
    if (code >= 0xD800 && code < 0xE000) continue;
    char form[kMaxUtf8PerCodePoint + 1] = {};
    const size_t length = EncodeUtf8(code, form);
    const size_t expected = code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
    ASSERT_EQ(length, expected) << std::hex << static_cast<std::uint32_t>(code);
    std::string_view utf8(form, length);
    ASSERT_EQ(NextUtf8(utf8), code) << std::hex << static_cast<std::uint32_t>(code);
    ASSERT_TRUE(utf8.empty());
  }
}

TEST(Utf8, KnownForms) {
  struct Row {
    char32_t code;
    std::string_view form;
  };
  const Row rows[] = {{U'\0', std::string_view("\0", 1)}, {U'\x7F', "\x7F"},
                      {U'\x80', "\xC2\x80"},               {U'Я', "\xD0\xAF"},
                      {U'\u07FF', "\xDF\xBF"},            {U'\u0800', "\xE0\xA0\x80"},
                      {U'\u20AC', "\xE2\x82\xAC"},        {U'\uFFFF', "\xEF\xBF\xBF"},
                      {U'\U00010000', "\xF0\x90\x80\x80"}, {U'\U0010FFFF', "\xF4\x8F\xBF\xBF"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(static_cast<std::uint32_t>(row.code));
    char form[kMaxUtf8PerCodePoint] = {};
    EXPECT_EQ(std::string_view(form, EncodeUtf8(row.code, form)), row.form);
  }
}

// The size of UTF-16 text in UTF-8 is told before it is converted, a lone
// surrogate as U+FFFD.
TEST(Utf8, SizeOfUtf16Text) {
  struct Row {
    const char* name;
    std::u16string_view text;
    std::uint64_t bytes;
  };
  const Row rows[] = {
      {"empty", u"", 0},
      {"ascii", u"t;Y\r\n1;2", 8},
      {"cyrillic", u"Год", 6},
      {"cjk", u"\u4E00\u4E01", 6},
      {"pair", u"\U0001F600", 4},
      {"loneHigh", std::u16string_view(u"\xD800x", 2), 4},
      {"loneLow", std::u16string_view(u"\xDC00", 1), 3},
      {"highThenHigh", std::u16string_view(u"\xD800\xD800", 2), 6},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(Utf8Size(row.text), row.bytes);
  }
}

TEST(Cp1251, BufferFormStaysWithinItsRoom) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  // Three-byte forms only: the text fills its room to the end.
  const std::string text = "\x88\xB9\x96";
  for (const std::string& bytes : {all, text}) {
    const size_t room = bytes.size() * kMaxUtf8PerCp1251Byte;
    std::string buffer(room + 8, '#');
    const size_t length = Cp1251ToUtf8(bytes, buffer.data());
    EXPECT_EQ(buffer.substr(0, length), Cp1251ToUtf8(bytes));
    EXPECT_EQ(buffer.substr(room), std::string(8, '#'));
  }
}

TEST(Cp1251, KnownCharacters) {
  struct Row {
    unsigned char byte;
    char32_t code;
  };
  const Row rows[] = {{0x41, U'A'},     {0xC0, U'А'},     {0xFF, U'я'},     {0xA8, U'Ё'},
                      {0xB8, U'ё'},     {0x88, U'\u20AC'}, {0xB9, U'\u2116'}, {0x98, U'\u0098'},
                      {0xA0, U'\u00A0'}, {0x96, U'\u2013'}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.byte);
    EXPECT_EQ(Cp1251ToUnicode(row.byte), row.code);
    EXPECT_EQ(static_cast<unsigned char>(Cp1251FromUnicode(row.code)), row.byte);
  }
}

TEST(Cp1251, CharactersTheCodePageLacksBecomeQuestionMarks) {
  EXPECT_EQ(Utf8ToCp1251("a\u4E2D\u00E9b\U0001F600"), "a??b?");
  // Malformed UTF-8: a lone continuation byte, a cut sequence, an overlong form.
  EXPECT_EQ(Utf8ToCp1251("\x80x\xD0"), "?x?");
  EXPECT_EQ(Utf8ToCp1251("\xC0\xAF"), "??");
}

TEST(Cp1251, LatinAndCyrillicLookAlikesStayApart) {
  // The verdict word starts with a Latin "c"; the rest is Cyrillic.
  EXPECT_EQ(Utf8ToCp1251("cлучайными"), "c\xEB\xF3\xF7\xE0\xE9\xED\xFB\xEC\xE8");
  EXPECT_EQ(Cp1251ToUtf8("\xD1"), "С");
}

}  // namespace
}  // namespace vega
