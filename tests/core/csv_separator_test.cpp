#include "core/csv_separator.h"

#include <gtest/gtest.h>

#include "core/text_encoding.h"
#include "tests/core/wide_text.h"

namespace vega {
namespace {

struct SeparatorCase {
  const char* name;
  std::string_view bytes;
  bool utf8;
  std::string_view separator;
};

const SeparatorCase kSeparatorCases[] = {
    {"semicolons", "t/Y;Y1;Y2\r\n1;2,5;3\r\n2;4,5;6\r\n", true, ";"},
    {"commas", "t/Y,Y1\n1,2.5\n2,4.5\n", true, ","},
    {"tabs", "t/Y\tY1\n1\t2,5\n2\t4,5\n", true, "\t"},
    // Each candidate splits one record into two numbers.
    {"a tie goes to tab first", "1\t2\n3;4\n5,6\n", true, "\t"},
    // Both split every record into numbers: "1", "2,3" or "1;2", "3".
    {"then to the semicolon", "1;2,3\n4;5,6\n", true, ";"},
    // The title line has more commas than the table has records.
    {"titles do not decide", "Source: a, b, c, d, e, f\n1;2\n2;3\n", true, ";"},
    {"notes below do not decide", "1;2\n2;3\nNote, with, commas\nand, more, commas\n", true, ";"},
    // A column of decimal commas: "2,5" splits into numbers at ",", yet
    // more records are numbers whole.
    {"a column of decimal commas", "Y\n2,5\n3,75\n4\n", true, ""},
    {"one field a record", "Y\n1\n2\n3\n", true, ""},
    {"empty", "", true, ""},
    // Texts alone score 0 everywhere: a semicolon only inside quotes leaves
    // stray quotes where it splits.
    {"texts alone, quoted semicolons", "a,\"b;c\"\nd,\"e;f\"\n", true, ","},
    {"quoted commas are no separators", "\"1,5\";2\n\"2,5\";3\n", true, ";"},
    {"grouped numbers in UTF-8", "1;1\xC2\xA0" "234,5\n2;2\xC2\xA0" "345,5\n", true, ";"},
    {"grouped numbers in Windows-1251", "a,1\xA0" "234\nb,2\xA0" "345\nc;d;e\n", false, ","},
    // A title with a comma above a ";" table of decimal commas: the case
    // that failed, the title and the source splitting at "," into clean
    // records of the same count.
    {"a title with a comma",
     "\"Таблица 1. Основные показатели предприятия, 2012–2023 гг.\";\nГод;Выпуск\n2012;1,5\n2013;2,5\n"
     "Источник: Росстат, 2024;\n", true, ";"},
    // Every number that "," would cut counts against it, so that a note
    // splitting into a number cannot tip the count.
    {"a decimal comma cut counts against the comma", "Год;Выпуск\n2012;1,5\n2013;2,5\nВсего, 4\n", true, ";"},
    // A line of padding reads as a lone separator, which is no number.
    {"padding lines are no numbers", ",\n,\n,\nГод,Y\n2012,1.5\n2013,2.5\n", true, ","},
    {"quoted decimal commas", "Год,Y\n2012,\"1 512,30\"\n2013,\"2,5\"\n", true, ","},
    {"an unclosed quote scores nothing", "1;2\n\"3,4\n5,6\n", true, ";"},
    // As many records of numbers for each: the semicolon's count only when
    // the spreadsheets' forms read as numbers (groups of U+202F and U+00A0,
    // a U+2212 minus), and wins the tie.
    {"grouped and signed numbers",
     "1,2\n3,4\n5,6\n1;1\xE2\x80\xAF" "234\n2;\xE2\x88\x92" "5\n3;1\xC2\xA0" "000\n", true, ";"},
};

TEST(CsvSeparator, DecidedByTheTablesRecords) {
  for (const SeparatorCase& row : kSeparatorCases) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(FieldSeparatorOf(CsvText{row.bytes, {}, row.utf8}), row.separator);
  }
}

// UTF-16 and UTF-32 are looked at a field at a time, never decoded whole:
// the same text decides the same in every encoding.
TEST(CsvSeparator, WideTextDecidesAsItsUtf8) {
  for (const SeparatorCase& row : kSeparatorCases) {
    if (!row.utf8) continue;
    for (const WideForm form : kWideForms) {
      SCOPED_TRACE(std::string(row.name) + ", width " + std::to_string(form.width) + (form.bigEndian ? " BE" : " LE"));
      EXPECT_EQ(FieldSeparatorOf(CsvTextOf(InWideForm(row.bytes, form))), row.separator);
    }
  }
}

}  // namespace
}  // namespace vega
