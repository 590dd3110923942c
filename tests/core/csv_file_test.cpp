#include "core/csv_reader.h"

#include <cstdlib>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <map>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

#include "core/csv_writer.h"
#include "core/errors.h"
#include "core/limits.h"
#include "core/read_errors.h"
#include "core/table_file.h"
#include "core/document.h"
#include "core/table_reading.h"
#include "core/text_encoding.h"
#include "tests/core/allocation_counter.h"
#include "tests/core/file_fixture.h"
#include "tests/core/table_rows.h"
#include "tests/core/wide_text.h"

namespace vega {
namespace {

using ::testing::StrEq;
using ::testing::ThrowsMessage;

struct ReadCase {
  const char* name;
  std::string bytes;
  char decimal;
  TextBlock table;
};

const ReadCase kReadCases[] = {
    // Quoting.
    {"quotedSeparatorQuoteAndBreak",
     "\"a,b\",c\r\n\"x\"\"y\",\"two\r\nlines\"\r\n",
     '.',
     {{"a,b", "c"}, {"x\"y", "two\r\nlines"}}},
    {"textAfterAClosingQuoteIsKept", "\"ab\"c,\"\"\"\"\n", '.', {{"abc", "\""}}},
    {"quoteInsideAnUnquotedField", "a\"b,c\"\n", '.', {{"a\"b", "c\""}}},
    {"blanksBeforeAQuoteMakeItText", " \"a,b\"\n", '.', {{" \"a", "b\""}}},
    {"quotedEmptyLineIsARecord", "t\n\"\"\n", '.', {{"t/Y", "t"}, {"1", ""}}},
    // The field separator: the most records of the commonest field count
    // whose fields after the first are numbers or empty; ties go to tab, then
    // ";", then ",".
    {"tabFirst", "t\tY1;Y2,a\n1\t2\n", ',', {{"t", "Y1;Y2,a"}, {"1", "2"}}},
    {"semicolonBeforeComma", "t,a;Y1\n1;2,5\n", ',', {{"t,a", "Y1"}, {"1", "2,5"}}},
    {"comma", "t a,Y1\n1,2;5\n2,3\n3,4\n", '.', {{"t a", "Y1"}, {"1", "2;5"}, {"2", "3"}, {"3", "4"}}},
    {"quotedCandidatesDoNotCount", "\"a;b\",c\n\"1;2\",3\n", '.', {{"a;b", "c"}, {"1;2", "3"}}},
    {"numberRecordsDecideTies", "t;Y\n1;2,5\n2,5;3\n", '.', {{"t", "Y"}, {"1", "2.5"}, {"2.5", "3"}}},
    // A column of decimal commas is no comma-separated table, unless as many
    // records split into two numbers as read whole.
    {"columnOfDecimalCommas", "Выпуск\n5\n6,5\n7,25\n", ',',
     {{"t/Y", "\xC2\xFB\xEF\xF3\xF1\xEA"}, {"1", "5"}, {"2", "6,5"}, {"3", "7,25"}}},
    {"integersSeparatedByCommas", "1,2\n2,3\n", ',', {{"t/Y", "Y1"}, {"1", "2"}, {"2", "3"}}},
    {"titleCommaDoesNotDecide",
     "\"Таблица 1. Показатели, 2012–2023 гг.\"\nГод;Выпуск\n2012;1,5\n2013;2,5\n", ',',
     {{"\xC3\xEE\xE4", "\xC2\xFB\xEF\xF3\xF1\xEA"}, {"2012", "1,5"}, {"2013", "2,5"}}},
    {"commaCountsOverTab", "a\tb,c\n1,2\n3,4\n", '.', {{"a\tb", "c"}, {"1", "2"}, {"3", "4"}}},
    {"decimalCommasBeatCommaSplits", "t;Y1;Y2\n1;2,5;3,5\n2;4,5;5,5\n", ',',
     {{"t", "Y1", "Y2"}, {"1", "2,5", "3,5"}, {"2", "4,5", "5,5"}}},
    {"groupedNumbersCount", "t\tY\n1\t1 512,3\n2\t1 600,5\n", ',',
     {{"t", "Y"}, {"1", "1512,3"}, {"2", "1600,5"}}},
    // Titles, notes and sources above and below the table are dropped, also
    // when a spreadsheet pads them with separators; inside, rows stay.
    {"titleAndNotesDropped",
     "\"Таблица 1. Основные показатели\";;\n;;\nГод;Y1;Y2\n2012;1;2\n2013;;\n2014;3;4\n;;\n"
     "Источник: отчёт;;\nПримечание\n",
     '.', {{"\xC3\xEE\xE4", "Y1", "Y2"}, {"2012", "1", "2"}, {"2013", "", ""}, {"2014", "3", "4"}}},
    {"notesDoNotTakePartInTheDecimalRule", "Примечание: 1.5 - оценка;\nt;Y\n1;2,5\n", '.',
     {{"t", "Y"}, {"1", "2.5"}}},
    {"oneSeriesHeaderWithEmptyCorner", ";Y1\n1;2\n", '.', {{"", "Y1"}, {"1", "2"}}},
    // One field per record: one series under its title, numbered.
    {"oneFieldWithTitle", "Выпуск\n5\n6,5\n\n", '.',
     {{"t/Y", "\xC2\xFB\xEF\xF3\xF1\xEA"}, {"1", "5"}, {"2", "6.5"}}},
    {"oneFieldNumbersOnly", "\n5\n\"\"\n7\n", '.', {{"t/Y", "Y1"}, {"1", "5"}, {"2", ""}, {"3", "7"}}},
    // Records and line breaks.
    {"everyKindOfBreak", "a,b\rc,d\ne,f\r\ng,h", '.', {{"a", "b"}, {"c", "d"}, {"e", "f"}, {"g", "h"}}},
    {"shortRecordsReadEmpty", "t,Y1,Y2\n1,5\n2,,6\n", '.', {{"t", "Y1", "Y2"}, {"1", "5", ""}, {"2", "", "6"}}},
    {"longestRecordSetsTheColumns", "t,Y\n1,2,3\n", '.', {{"t", "Y", ""}, {"1", "2", "3"}}},
    {"finalEmptyField", "t,Y,\n", '.', {{"t", "Y", ""}}},
    {"emptyRecordsAtTheEndIgnored", "t,Y\n1,2\n\n\r\n\r\n", '.', {{"t", "Y"}, {"1", "2"}}},
    {"emptyRecordsInsideKept", "t,Y\n\n1,2\n", '.', {{"t", "Y"}, {"", ""}, {"1", "2"}}},
    // Header detection: every field of the first record a number, with either separator.
    {"numbersFirstGetTheHeader", "1,2\n3,4\n", '.', {{"t/Y", "Y1"}, {"1", "2"}, {"3", "4"}}},
    {"headerAsWideAsTheLongest", "2001;5\n2002;6;7\n", ',', {{"t/Y", "Y1", "Y2"}, {"2001", "5", ""}, {"2002", "6", "7"}}},
    {"eitherSeparatorAndBlanks", "1.5; 2,5 ;-3E2\n", ',', {{"t/Y", "Y1", "Y2"}, {"1.5", " 2,5 ", "-3E2"}}},
    {"emptyCornerIsAHeader", ";1\n1;2\n", '.', {{"", "1"}, {"1", "2"}}},
    {"oneTextIsAHeader", "1;2;x\n", '.', {{"1", "2", "x"}}},
    {"singleNumberIsData", "5\n6\n", '.', {{"t/Y", "Y1"}, {"1", "5"}, {"2", "6"}}},
    {"quotedNumberIsText", "\"1\";2\n3;4\n", '.', {{"1", "2"}, {"3", "4"}}},
    // Encodings.
    {"utf8WithMark", "\xEF\xBB\xBF\xD0\x93\xD0\xBE\xD0\xB4;Y\n", '.', {{"\xC3\xEE\xE4", "Y"}}},
    {"utf8WithoutMark", "\xD0\x93\xD0\xBE\xD0\xB4;\xE2\x84\x96\n", '.', {{"\xC3\xEE\xE4", "\xB9"}}},
    {"utf8OutsideTheCodePage", "\xE4\xB8\xAD,\xC2\x98\n", '.', {{"?", "\x98"}}},
    {"windows1251", "\xC3\xEE\xE4;Y\n", '.', {{"\xC3\xEE\xE4", "Y"}}},
    {"oneBadByteMakesItWindows1251", "\xD0\x93;\xFF\n", '.', {{"\xD0\x93", "\xFF"}}},
    {"markBeforeWindows1251", "\xEF\xBB\xBF\xC3\xEE\xE4;Y\n", '.', {{"\xC3\xEE\xE4", "Y"}}},
    // UTF-16 and UTF-32 after their marks, the UTF-32 little-endian mark
    // tested before the UTF-16 one it starts with.
    {"utf16LittleEndian", std::string("\xFF\xFE" "\x13\x04;\0Y\0\n\0" "1\0;\0" "2\0,\0" "5\0", 20), '.',
     {{"\xC3", "Y"}, {"1", "2.5"}}},
    {"utf16BigEndian", std::string("\xFE\xFF\x04\x13\0\t\0Y\0\n\0" "1\0\t\x22\x12\0" "2", 18), '.',
     {{"\xC3", "Y"}, {"1", "-2"}}},
    {"utf16Surrogates", std::string("\xFF\xFE\x3D\xD8\x00\xDE;\0Y\0\x00\xDC", 12), '.', {{"?", "Y?"}}},
    {"utf32LittleEndian", std::string("\xFF\xFE\0\0" "A\0\0\0;\0\0\0\x13\x04\0\0", 16), '.', {{"A", "\xC3"}}},
    {"utf32BigEndian", std::string("\0\0\xFE\xFF\0\0\0A\0\0\0;\0\0\0B", 16), '.', {{"A", "B"}}},
    // Decimal separators, decided once for the whole file.
    {"commasIntoAPointTable", "t;Y\n1;2,5\n2;1,234\n", '.', {{"t", "Y"}, {"1", "2.5"}, {"2", "1.234"}}},
    {"pointsIntoACommaTable", "t,Y\n1,2.5\n", ',', {{"t", "Y"}, {"1", "2,5"}}},
    {"ownSeparatorAnywhereKeepsAll", "t;Y\n1;2,5\n2;3.5\n", '.', {{"t", "Y"}, {"1", "2,5"}, {"2", "3.5"}}},
    // Titles are no numbers: they neither vote nor change.
    {"titlesStayOutOfTheRule", "t;Y,1;2.5\n1;2.5;3\n", ',', {{"t", "Y,1", "2.5"}, {"1", "2,5", "3"}}},
    // Numbers as spreadsheets write them, once for the whole file.
    // A quoted number is a number, as spreadsheets import it.
    {"groupedAndMinus", "t;Y\n1;\"1 512\"\n2;1\xC2\xA0" "512,30\n3;\xE2\x88\x92" "5\n", '.',
     {{"t", "Y"}, {"1", "1512"}, {"2", "1512.30"}, {"3", "-5"}}},
    {"quotedDecimalCommas", "t,Y\n2013,\"1 512,30\"\n2014,\"2,5\"\n", '.',
     {{"t", "Y"}, {"2013", "1512.30"}, {"2014", "2.5"}}},
    // The header keeps its titles as they stand, grouped or not.
    {"titlesKeepTheirText", "\"1 512\";Y\n1;2\n", '.', {{"1 512", "Y"}, {"1", "2"}}},
    {"groupedInWindows1251", "t;Y\n1;1\xA0" "512,5\n2;\xC3\n", ',', {{"t", "Y"}, {"1", "1512,5"}, {"2", "\xC3"}}},
};

TEST(CsvRead, ReadsTheCellsAFileGives) {
  for (const ReadCase& c : kReadCases) {
    SCOPED_TRACE(c.name);
    DataTable table;
    EXPECT_FALSE(ReadCsvBytes(table, c.bytes, c.decimal));
    EXPECT_EQ(Rows(table), c.table);
  }
}

// Text with no cell is no table: refused with nothing changed, where it
// opened as an empty table in the place of the user's. Line breaks, blanks,
// the separators and a byte-order mark are all it may hold; a quote makes a
// cell, "" an empty one, and so does any other character.
TEST(CsvRead, TextWithNoCellIsRefused) {
  struct Case {
    const char* name;
    std::string bytes;
    TextBlock table;  // empty: refused
  };
  const Case cases[] = {
      {"empty", "", {}},
      {"onlyBreaks", "\r\n\n\r", {}},
      {"separatorsAndBlanks", " ;\t,\r\n;;  \n,", {}},
      {"onlyTheMark", "\xEF\xBB\xBF", {}},
      {"markAndBreaks", "\xEF\xBB\xBF\r\n\r\n", {}},
      {"utf16MarkAlone", "\xFF\xFE", {}},
      {"utf16Blanks", std::string("\xFE\xFF\0 \0;\0\r\0\n", 10), {}},
      {"utf32Separators", std::string("\xFF\xFE\0\0\t\0\0\0,\0\0\0", 12), {}},
      // An incomplete last unit is no character.
      {"utf16IncompleteLastUnit", std::string("\xFF\xFE\n\0A", 5), {}},
      {"emptyQuotes", "\"\"", {{"t/Y", ""}}},
      {"quotesAmongSeparators", ";\"\";\n", {{"", "", ""}}},
      {"noBreakSpace", "\xC2\xA0\n", {{"t/Y", "\xA0"}}},
      {"utf16Letter", std::string("\xFF\xFE;\0x\0", 6), {{"", "x"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DataTable table;
    table.SetCell(1, 1, "kept");
    const CsvRefusal refusal = ReadCsvBytes(table, c.bytes, '.');
    EXPECT_EQ(refusal.noCell, c.table.empty());
    EXPECT_EQ(refusal.unclosedQuoteLine, 0);
    if (c.table.empty()) {
      EXPECT_EQ(table.ColCount(), kInitialColCount);
      EXPECT_EQ(table.Cell(1, 1), "kept");
    } else {
      EXPECT_EQ(Rows(table), c.table);
    }
  }
}

// UTF-16 and UTF-32 are read a field at a time, never decoded whole: the
// same text gives the same table in every encoding.
TEST(CsvRead, WideTextReadsAsItsUtf8) {
  for (const ReadCase& c : kReadCases) {
    if (!IsValidUtf8(c.bytes)) continue;
    const std::string_view utf8 = std::string_view(c.bytes).substr(
        c.bytes.compare(0, kUtf8ByteOrderMark.size(), kUtf8ByteOrderMark) == 0 ? kUtf8ByteOrderMark.size() : 0);
    for (const WideForm form : kWideForms) {
      SCOPED_TRACE(std::string(c.name) + ", width " + std::to_string(form.width) + (form.bigEndian ? " BE" : " LE"));
      DataTable table;
      EXPECT_FALSE(ReadCsvBytes(table, InWideForm(utf8, form), c.decimal));
      EXPECT_EQ(Rows(table), c.table);
    }
  }
}

TEST(CsvRead, AnUnclosedQuoteGivesItsLineAndChangesNothing) {
  struct Case {
    const char* name;
    std::string bytes;
    int line;
  };
  const Case cases[] = {
      {"firstLine", "a,\"b\n", 1},
      {"afterAQuotedBreak", "a,b\r\n\"x\r\ny\",\"z\r\n", 3},
      {"loneCarriageReturns", "a,x\r\rb,\"", 3},
      {"doubledQuoteAtTheEnd", "\"a\"\"", 1},
      {"afterEmptyRecords", "t\n\n\n\"", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DataTable table;
    table.SetCell(1, 1, "kept");
    EXPECT_EQ(ReadCsvBytes(table, c.bytes, '.').unclosedQuoteLine, c.line);
    EXPECT_EQ(table.ColCount(), kInitialColCount);
    EXPECT_EQ(table.RowCount(), kInitialRowCount);
    EXPECT_EQ(table.Cell(1, 1), "kept");
  }
}

TEST(CsvRead, AQuoteOnlyTheDetectionSawOpenIsNoError) {
  // ";" separates: the quote stands inside the field "b,\"c".
  DataTable table;
  EXPECT_FALSE(ReadCsvBytes(table, "a;b,\"c\n", '.'));
  EXPECT_EQ(Rows(table), (TextBlock{{"a", "b,\"c"}}));
}

// The cell limit counts characters once decoded: 1048576 Cyrillic letters
// are 2 MiB of UTF-8 and open. The line named is where the field begins.
TEST(CsvRead, CellsLongerThanTheLimitAreRefusedBeforeAnythingIsStored) {
  std::string cyrillic;
  for (std::int64_t i = 0; i < kMaxCellLength; ++i) cyrillic += "\xD0\xB4";  // "д"
  const std::string digits(static_cast<size_t>(kMaxCellLength), '7');
  DataTable table;
  ASSERT_FALSE(ReadCsvBytes(table, "t;Y\n1;" + cyrillic + "\n", '.'));
  EXPECT_EQ(table.Cell(1, 1), std::string(static_cast<size_t>(kMaxCellLength), '\xE4'));
  const struct {
    const char* name;
    std::string bytes;
    int line;
  } cases[] = {
      {"numberField", "1;0." + digits + "\r\n2;4\r\n", 1},
      {"title", "t/Y;" + digits + "7\r\n1;2\r\n", 1},
      {"cyrillic", "t;Y\n1;\xD0\xB4" + cyrillic + "\n", 2},
      {"afterAQuotedBreak", "t;\"a\nb\"\n1;2\n2;" + digits + "7", 4},
      {"quotedOverLines", "t;Y\n1;\"\n" + digits + "\"\n", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DataTable kept;
    kept.SetCell(1, 1, "kept");
    EXPECT_THAT([&] { (void)ReadCsvBytes(kept, c.bytes, '.'); },
                ThrowsMessage<CellTooLong>(StrEq("ячейка в строке " + std::to_string(c.line) + " длиннее 1048576 знаков.")));
    EXPECT_EQ(kept.ColCount(), kInitialColCount);
    EXPECT_EQ(kept.Cell(1, 1), "kept");
  }
}

TEST(CsvRead, TooManyCellsAreRefusedBeforeAnythingIsStored) {
  struct Case {
    const char* name;
    std::string bytes;
    const char* message;
  };
  std::string square;  // 2048 x 2048 numbers: with the header row one row too many
  for (int r = 0; r < 2048; ++r) {
    for (int c = 0; c < 2048; ++c) square += c == 0 ? "1" : ",1";
    square += "\n";
  }
  const Case cases[] = {
      {"oneLongRecord", std::string(4194304, ',') + "1", "Table too large: 4194305 columns x 1 rows (at most 4194304 cells)"},
      {"headerRowCounts", square, "Table too large: 2048 columns x 2049 rows (at most 4194304 cells)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DataTable table;
    table.SetCell(1, 1, "kept");
    EXPECT_THAT([&] { (void)ReadCsvBytes(table, c.bytes, '.'); }, ThrowsMessage<Error>(StrEq(c.message)));
    EXPECT_EQ(table.ColCount(), kInitialColCount);
    EXPECT_EQ(table.Cell(1, 1), "kept");
  }
}

// Found by the limits benchmark: a CSV file of millions of one-field
// records took half as much memory again as the table it gave, the records
// being kept beside the table until it was filled; and one field of 256 MiB
// was held three times over (the file, the field, the field converted from
// UTF-8). The memory a read holds beyond the file's bytes must be the
// table's own: at most two strings a cell while a column grows, or the text
// of one cell. Since only the most recent observations are taken, the rows
// left out cost nothing at all.
TEST(CsvRead, RecordsKeptBesideTheTable) {
  std::string bytes = "t;Y1\r\n";
  const int records = 1 << 20;
  for (int r = 1; r < records; ++r) bytes += std::to_string(r) + ";2,5\r\n";
  DataTable table;
  ResetPeakBytes();
  const std::size_t before = PeakBytes();
  ASSERT_FALSE(ReadCsvBytes(table, bytes, '.'));
  EXPECT_EQ(table.RowCount(), kMaxDataRows + 1);
  EXPECT_EQ(table.Cell(0, kMaxDataRows), std::to_string(records - 1));
  EXPECT_EQ(table.Cell(1, kMaxDataRows), "2.5");
  EXPECT_LE(PeakBytes() - before, 2 * sizeof(std::string) * 2 * static_cast<std::size_t>(kMaxDataRows + 1) + 4096);
}

TEST(CsvRead, OneHugeFieldHeldThreeTimes) {
  // As long as a cell may be, with the text after it.
  const auto size = static_cast<std::size_t>(kMaxCellLength) - 1;
  // Digits, and digits in groups: the look for grouped numbers must not
  // copy or widen a long text either.
  std::string grouped = "1";
  while (grouped.size() < size) grouped += "\xC2\xA0" "512";
  for (const std::string& field : {std::string(size, '7'), grouped}) {
    SCOPED_TRACE(field.substr(0, 8));
    const std::string bytes = "t;Y1\r\n1;" + field + "x";
    DataTable table;
    ResetPeakBytes();
    const std::size_t before = PeakBytes();
    ASSERT_FALSE(ReadCsvBytes(table, bytes, '.'));
    EXPECT_GE(table.Cell(1, 1).size(), size / 2);
    EXPECT_LE(PeakBytes() - before, field.size() + field.size() / 4);
  }
}

TEST(CsvRead, CellsOutsideTheShapeStayStored) {
  DataTable table;
  table.SetCell(3, 3, "outside");
  table.SetCell(1, 1, "inside");
  EXPECT_FALSE(ReadCsvBytes(table, "t,Y,Z\n1,2\n", '.'));
  EXPECT_EQ(Rows(table), (TextBlock{{"t", "Y", "Z"}, {"1", "2", ""}}));
  EXPECT_EQ(table.Cell(3, 3), "outside");
}

TEST(CsvWrite, WritesTheTableRowByRow) {
  DataTable table;
  table.ApplyShape(2, 2);
  table.SetCell(0, 0, "t;\xEF,");  // "t;п,"
  table.SetCell(1, 0, "Y\t1");
  table.SetCell(1, 1, "1,5");
  table.SetCell(2, 1, "a\"b");
  table.SetCell(1, 2, "x\r\ny");
  table.SetCell(2, 2, "\t;");
  // Tab, ";" and "," are quoted whatever the separator, so that an import
  // splitting at all three keeps "1,5" one number.
  EXPECT_EQ(CsvFileBytes(table, ','),
            "\xEF\xBB\xBF\"t;\xD0\xBF,\";\"Y\t1\";Y2\r\n"
            "1;\"1,5\";\"a\"\"b\"\r\n"
            "2;\"x\r\ny\";\"\t;\"\r\n");
  EXPECT_EQ(CsvFileBytes(table, '.'),
            "\xEF\xBB\xBF\"t;\xD0\xBF,\",\"Y\t1\",Y2\r\n"
            "1,\"1,5\",\"a\"\"b\"\r\n"
            "2,\"x\r\ny\",\"\t;\"\r\n");
}

TEST(CsvWrite, RecordsThatWouldReadOtherwiseAreQuoted) {
  const std::pair<TextBlock, std::string> cases[] = {
      // A lone empty field is no empty line.
      {{{"t"}, {""}, {}}, "t\r\n\"\"\r\n\r\n"},
      // Rows with nothing after column 0 at the top or the bottom are no
      // titles or notes; inside they need nothing.
      {{{"t", ""}, {"1", "2"}, {"2", "", ""}, {"3", "4"}, {"", ""}},
       "t,\"\"\r\n1,2\r\n2,,\r\n3,4\r\n,\"\"\r\n"},
      // A first record of numbers would read as data.
      {{{"1", "2,5"}, {"3", "4"}}, "\"1\",\"2,5\"\r\n3,4\r\n"},
      {{{"1", "x"}, {"3", "4"}}, "1,x\r\n3,4\r\n"},
      // Numbers as spreadsheets write them are written as they stand, and
      // come back plain.
      {{{"t", "Y"}, {"1", "1 512"}, {"2", "1\xA0" "5"}}, "t,Y\r\n1,1 512\r\n2,1\xC2\xA0" "5\r\n"},
  };
  for (const auto& [records, bytes] : cases) {
    SCOPED_TRACE(bytes);
    EXPECT_EQ(CsvFileBytes(records, '.'), "\xEF\xBB\xBF" + bytes);
  }
}

TEST(CsvWrite, ASavedTableReadsBackTheSame) {
  for (const char decimal : {',', '.'}) {
    SCOPED_TRACE(decimal);
    DataTable table;
    table.ApplyShape(4, 3);
    table.SetCell(0, 0, "\xCF\xE5\xF0\xE8\xEE\xE4 \x98\xFF");  // "Период", 0x98, "я"
    table.SetCell(1, 0, "a;b,c\td");
    table.SetCell(2, 0, "\"q\"");
    table.SetCell(1, 1, "1,5");
    table.SetCell(2, 1, "2.5");
    table.SetCell(3, 1, " x\r\ny ");
    table.SetCell(1, 2, "\"");
    table.SetCell(3, 4, "last");
    DataTable opened;
    EXPECT_FALSE(ReadCsvBytes(opened, CsvFileBytes(table, decimal), decimal));
    EXPECT_EQ(Rows(opened), Rows(table));
  }
  // A table of column 0 alone is a file of one field per record: it reads
  // back as one series, its last empty cells kept.
  DataTable column;
  column.SetColCount(1);
  column.SetRowCount(4);
  column.SetCell(0, 0, "t,Y");
  column.SetCell(0, 1, "1,5");
  DataTable opened;
  EXPECT_FALSE(ReadCsvBytes(opened, CsvFileBytes(column, ','), ','));
  EXPECT_EQ(Rows(opened), (TextBlock{{"t/Y", "t,Y"}, {"1", "1,5"}, {"2", ""}, {"3", ""}}));
}

// A table saved as CSV reopens as itself, whatever its texts: separators,
// quotes and line breaks in them, numbers for titles, rows with nothing after
// column 0 at the edges, numbers as spreadsheets write them. Texts with the
// other decimal separator are left out: they come back converted, and so do
// grouped numbers below the titles, made plain.
// VEGA_CSV_ROUND_TRIPS sets the number of tables for a longer run.
TEST(CsvWrite, RandomTablesReadBackAsThemselves) {
  const char* const given = std::getenv("VEGA_CSV_ROUND_TRIPS");
  const int tables = given != nullptr ? std::atoi(given) : 300;
  std::mt19937 random(20261216);
  const auto pick = [&random](int from, int to) { return std::uniform_int_distribution<int>(from, to)(random); };
  for (int n = 0; n < tables; ++n) {
    const char decimal = n % 2 == 0 ? '.' : ',';
    const std::string own(1, decimal);
    const std::vector<std::string> texts = {
        "", "", "", "0", "12", "-7", "2" + own + "5", " 3" + own + "25 ", "1E5", "-4" + own + "5e-3", own + "5",
        "t/Y", "Y1", "\xC2\xFB\xEF\xF3\xF1\xEA, \xF2", "a;b", "x\ty", "\"q\"", "say \"a\"", "two\r\nlines", "cr\ronly",
        " lead", "trail ", "1 512", "1\xA0" "512" + own + "3", "-12 345", "2012 Q1", "\x98\xFF", "#", "1,5 kg", "\"",
    };
    const std::map<std::string, std::string> grouped = {
        {"1 512", "1512"}, {"1\xA0" "512" + own + "3", "1512" + own + "3"}, {"-12 345", "-12345"}};
    DataTable table;
    const int cols = pick(2, 6);
    const int rows = pick(1, 8);
    table.SetColCount(cols);
    table.SetRowCount(rows);
    for (int c = 0; c < cols; ++c) {
      for (int r = 0; r < rows; ++r) table.SetCell(c, r, texts[static_cast<size_t>(pick(0, static_cast<int>(texts.size()) - 1))]);
    }
    // Now and then rows with nothing after column 0, at the top or bottom.
    for (int r = 0; r < rows; ++r) {
      if (pick(0, 3) == 0) {
        for (int c = 1; c < cols; ++c) table.SetCell(c, r, "");
      }
    }
    SCOPED_TRACE(testing::Message() << "table " << n << ": " << CsvFileBytes(table, decimal));
    DataTable opened;
    ASSERT_FALSE(ReadCsvBytes(opened, CsvFileBytes(table, decimal), decimal));
    // Below the titles, numbers as spreadsheets write them come back plain.
    TextBlock expected = Rows(table);
    for (size_t r = 1; r < expected.size(); ++r) {
      for (std::string& cell : expected[r]) {
        if (const auto plain = grouped.find(cell); plain != grouped.end()) cell = plain->second;
      }
    }
    ASSERT_EQ(Rows(opened), expected);
  }
}

TEST(CsvFileName, CsvByTheExtensionInAnyCase) {
  const std::pair<const char*, bool> cases[] = {
      {"a.csv", true}, {"/x/A.CSV", true},  {"b.Csv", true},   {"a.tdt.csv", true}, {".csv", true},
      {"a.tdt", false}, {"csv", false},     {"a.csvx", false}, {"a.csv.tdt", false}, {"", false},
  };
  for (const auto& [name, csv] : cases) {
    SCOPED_TRACE(name);
    EXPECT_EQ(IsCsvFileName(name), csv);
  }
}

class CsvFile : public FileFixture {};

TEST_F(CsvFile, OpensAsATableFileOfTheSameCells) {
  struct Case {
    const char* name;
    int rows, series;  // parameters before the open
    int cols, fileRows;
  };
  const Case cases[] = {
      {"countsMatch", 5, 1, 2, 6},      {"seriesDiffer", 5, 1, 3, 6},   {"rowsDiffer", 5, 1, 2, 4},
      {"tooManySeries", 5, 1, 61, 6},   {"oneRow", 1, 1, 2, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DataTable cells;
    cells.SetColCount(c.cols);
    cells.SetRowCount(c.fileRows);
    for (int col = 0; col < c.cols; ++col) {
      for (int r = 0; r < c.fileRows; ++r) cells.SetCell(col, r, r == 0 ? "S" + std::to_string(col) : std::to_string(col * 1000 + r));
    }
    Document fromTable, fromCsv;
    for (Document* w : {&fromTable, &fromCsv}) {
      Shape(*w, c.rows, c.series);
      w->SetChartPage(3);
    }
    Open(fromTable, Write("t.tdt", TableFileBytes(cells)));
    Open(fromCsv, Write("t.CSV", CsvFileBytes(cells, '.')));
    EXPECT_EQ(fromCsv.ChartPageIndex(), 0);
    EXPECT_EQ(fromCsv.Parameters().DataRows(), fromTable.Parameters().DataRows());
    EXPECT_EQ(fromCsv.Parameters().SeriesCount(), fromTable.Parameters().SeriesCount());
    EXPECT_EQ(fromCsv.Table().FixedCols(), fromTable.Table().FixedCols());
    EXPECT_EQ(fromCsv.Table().FixedRows(), fromTable.Table().FixedRows());
    EXPECT_EQ(Rows(fromCsv.Table()), Rows(fromTable.Table()));
  }
}

TEST_F(CsvFile, TheFirstBytesDecideOverTheName) {
  const std::string workbook = " — книга электронной таблицы. Сохраните лист в формате CSV и откройте CSV.";
  const std::string utf16(
      "\xFF\xFE"
      "t\0\t\0Y\0\r\0\n\0"
      "1\0\t\0\x12\x22" "2\0",
      20);
  struct Case {
    const char* name;
    std::string bytes;
    TextBlock table;  // empty: refused as a workbook
  };
  const Case cases[] = {
      {"book.xlsx", std::string("PK\x03\x04\x14\0\x06\0", 8), {}},
      {"book.ods", std::string("PK\x03\x04", 4), {}},
      {"book.csv", std::string("PK\x03\x04\x0A\0", 6), {}},
      {"book.xls", "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", {}},
      {"book.tdt", "\xD0\xCF\x11\xE0", {}},
      // A spreadsheet's "Unicode text": a tab-separated .txt in UTF-16.
      {"unicode.txt", utf16, {{"t", "Y"}, {"1", "-2"}}},
      {"unicode.tdt", std::string("\0\0\xFE\xFF\0\0\0" "a\0\0\0;\0\0\0" "b", 16), {{"a", "b"}}},
      // Not a signature: "PK" alone, a table file named .txt.
      {"pk.csv", "PK;x\n1;2\n", {{"PK", "x"}, {"1", "2"}}},
      {"table.txt", "2\r\n1\r\nt/Y\r\nY1\r\n", {{"t/Y", "Y1"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Write(c.name, c.bytes);
    DataTable table;
    table.SetCell(1, 1, "kept");
    if (c.table.empty()) {
      EXPECT_THAT([&] { ReadTableFile(table, path, '.'); }, ThrowsMessage<Error>(StrEq("Файл " + path + workbook)));
      EXPECT_EQ(table.ColCount(), kInitialColCount);
      EXPECT_EQ(table.Cell(1, 1), "kept");
    } else {
      ReadTableFile(table, path, '.');
      EXPECT_EQ(Rows(table), c.table);
    }
  }
}

// A file is read by what it is: ".csv" always CSV, ".tdt" a table file, and
// any other name a table file only when its lines are one's, delimited text
// otherwise. XML, HTML, pictures and binaries are refused whatever the name.
TEST_F(CsvFile, AFileIsReadByWhatItIs) {
  const std::string tableLines = "2\r\n2\r\nt/Y\r\n1\r\nY1\r\n5\r\n";
  const struct Case {
    const char* name;
    std::string bytes;
    TextBlock table;  // empty: refused as no table
  } cases[] = {
      {"tabs.txt", "\xEF\xBB\xBF\xD0\xA2\xD0\xB0\xD0\xB1\xD0\xBB\tY\n2012\t1 512,30\n", {{"\xD2\xE0\xE1\xEB", "Y"}, {"2012", "1512.30"}}},
      {"tabs.tsv", "t\tY\n1\t2\n", {{"t", "Y"}, {"1", "2"}}},
      {"noname", "t;Y\n1;2,5\n", {{"t", "Y"}, {"1", "2.5"}}},
      {"lines.txt", tableLines, {{"t/Y", "Y1"}, {"1", "5"}}},
      {"lines.dat", tableLines.substr(0, tableLines.size() - 2), {{"t/Y", "Y1"}, {"1", "5"}}},
      // One line more or less than the counts name: delimited text.
      {"more.txt", tableLines + "x\r\n", {{"t/Y", "Y1"}, {"1", "2"}, {"2", "2"}, {"3", "t/Y"}, {"4", "1"}, {"5", "Y1"}, {"6", "5"}, {"7", "x"}}},
      {"zero.txt", "0\r\n1\r\n\r\n", {{"t/Y", "Y1"}, {"1", "0"}, {"2", "1"}}},
      // ".csv" is CSV whatever its lines.
      {"lines.csv", tableLines, {{"t/Y", "Y1"}, {"1", "2"}, {"2", "2"}, {"3", "t/Y"}, {"4", "1"}, {"5", "Y1"}, {"6", "5"}}},
      {"flat.fods", "<?xml version=\"1.0\"?>\n<office:document/>", {}},
      {"page.txt", "\xEF\xBB\xBF \r\n\t<html><body>1;2</body></html>", {}},
      {"page.tdt", "<html>", {}},
      {"wide.txt", InWideForm("  <html>", WideForm{2, false}), {}},
      {"picture.csv", std::string("\x89PNG\r\n\x1A\n\0\0", 10), {}},
      {"photo.txt", "\xFF\xD8\xFF\xE0", {}},
      {"anim.txt", "GIF89a;1", {}},
      {"paper.txt", "%PDF-1.7\n", {}},
      {"binary.dat", std::string("t;Y\n1;\0", 8), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Write(c.name, c.bytes);
    DataTable table;
    table.SetCell(1, 1, "kept");
    if (c.table.empty()) {
      EXPECT_THAT([&] { ReadTableFile(table, path, '.'); },
                  ThrowsMessage<Error>(StrEq("Файл " + path +
                                             " не является таблицей данных: ожидается файл .tdt, CSV или текст с разделителями.")));
      EXPECT_EQ(table.ColCount(), kInitialColCount);
      EXPECT_EQ(table.Cell(1, 1), "kept");
    } else {
      ReadTableFile(table, path, '.');
      EXPECT_EQ(Rows(table), c.table);
    }
  }
}

TEST_F(CsvFile, TheSeparatorOfTheWindowsIsTheTables) {
  Document w(LocaleSeparators{',', ""});
  Open(w, Write("d.csv", "t,Y\n1,2.5\n"));
  EXPECT_EQ(w.Table().Cell(1, 1), "2,5");
}

TEST_F(CsvFile, RefusedFilesLeaveEverythingAsItWas) {
  const std::string fifo = dir_ + "/pipe.csv";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string huge = Write("huge.csv", "");
  ASSERT_EQ(truncate(huge.c_str(), static_cast<off_t>(kMaxTableFileBytes) + 1), 0);
  const std::string unclosed = Write("quote.csv", "t;Y\r\n1;\"2\r\n");
  const std::string longCell = Write("long.csv", "t;Y\r\n1;2\r\n2;" + std::string(1048577, '7') + "\r\n");
  const std::string empty = Write("empty.csv", "");
  const std::string blanks = Write("blanks.CSV", "\xEF\xBB\xBF;;\r\n \t\r\n");
  // Read as CSV for its mark, whatever its name.
  const std::string wideBlanks = Write("blanks.txt", std::string("\xFF\xFE\t\0\r\0\n\0", 8));
  // A table file keeps its own rules.
  const std::string emptyTable = Write("empty.tdt", "");
  const std::pair<std::string, std::string> cases[] = {
      {empty, "Файл " + empty + " не содержит таблицы."},
      {blanks, "Файл " + blanks + " не содержит таблицы."},
      {wideBlanks, "Файл " + wideBlanks + " не содержит таблицы."},
      {emptyTable, "'' is not a valid integer value"},
      {longCell, "Ошибка в файле " + longCell + ": ячейка в строке 3 длиннее 1048576 знаков."},
      {dir_ + "/none.csv", "Cannot open file " + dir_ + "/none.csv"},
      {fifo, "Cannot open file " + fifo},
      {huge, "Table file too large: " + huge},
      {unclosed, "Ошибка в файле " + unclosed + ": незакрытая кавычка в строке 2."},
  };
  for (const auto& [path, message] : cases) {
    SCOPED_TRACE(path);
    Document w;
    Shape(w, 5, 1);
    w.Type(1, 1, "kept");
    EXPECT_THAT([&] { Open(w, path); }, ThrowsMessage<Error>(StrEq(message)));
    EXPECT_EQ(w.Table().ColCount(), 2);
    EXPECT_EQ(w.Table().RowCount(), 6);
    EXPECT_EQ(w.Table().Cell(1, 1), "kept");
    EXPECT_EQ(w.Parameters().SeriesCount(), 1);
    EXPECT_EQ(w.Parameters().DataRows(), 5);
  }
}

}  // namespace
}  // namespace vega
