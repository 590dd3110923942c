#include "core/csv_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/errors.h"
#include "core/limits.h"
#include "core/table_file.h"
#include "core/workspace.h"
#include "tests/core/allocation_counter.h"
#include "tests/core/file_fixture.h"

namespace vega {
namespace {

using ::testing::StrEq;
using ::testing::ThrowsMessage;

// The table within its shape, row by row.
CsvRecords Rows(const DataTable& table) {
  CsvRecords rows;
  for (int r = 0; r < table.RowCount(); ++r) {
    auto& row = rows.emplace_back();
    for (int c = 0; c < table.ColCount(); ++c) row.push_back(table.Cell(c, r));
  }
  return rows;
}

struct ReadCase {
  const char* name;
  std::string bytes;
  char decimal;
  CsvRecords table;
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
    {"quotedEmptyLineIsARecord", "t\n\"\"\n", '.', {{"t"}, {""}}},
    // The field separator: the first record decides, tab before ";" before ",".
    {"tabFirst", "t\tY1;Y2,a\n1\t2\n", ',', {{"t", "Y1;Y2,a"}, {"1", "2"}}},
    {"semicolonBeforeComma", "t,a;Y1\n1;2,5\n", ',', {{"t,a", "Y1"}, {"1", "2,5"}}},
    {"comma", "t a,Y1\n1,2;5\n", '.', {{"t a", "Y1"}, {"1", "2;5"}}},
    {"quotedCandidatesDoNotCount", "\"a;b\",c\n1;2,3\n", '.', {{"a;b", "c"}, {"1;2", "3"}}},
    {"noSeparatorOneColumn", "Y\n1,2,3\n", '.', {{"Y"}, {"1,2,3"}}},
    // Records and line breaks.
    {"everyKindOfBreak", "a,b\rc,d\ne,f\r\ng,h", '.', {{"a", "b"}, {"c", "d"}, {"e", "f"}, {"g", "h"}}},
    {"shortRecordsReadEmpty", "t,Y1,Y2\n1,5\n2\n", '.', {{"t", "Y1", "Y2"}, {"1", "5", ""}, {"2", "", ""}}},
    {"longestRecordSetsTheColumns", "t,Y\n1,2,3\n", '.', {{"t", "Y", ""}, {"1", "2", "3"}}},
    {"finalEmptyField", "t,\n", '.', {{"t", ""}}},
    {"emptyRecordsAtTheEndIgnored", "t,Y\n1,2\n\n\r\n\r\n", '.', {{"t", "Y"}, {"1", "2"}}},
    {"emptyRecordsInsideKept", "t,Y\n\n1,2\n", '.', {{"t", "Y"}, {"", ""}, {"1", "2"}}},
    {"emptyFile", "", '.', {{""}}},
    {"onlyBreaks", "\r\n\n", '.', {{""}}},
    // Header detection: every field of the first record a number, with either separator.
    {"numbersFirstGetTheHeader", "1,2\n3,4\n", '.', {{"t/Y", "Y1"}, {"1", "2"}, {"3", "4"}}},
    {"headerAsWideAsTheLongest", "2001;5\n2002;6;7\n", ',', {{"t/Y", "Y1", "Y2"}, {"2001", "5", ""}, {"2002", "6", "7"}}},
    {"eitherSeparatorAndBlanks", "1.5; 2,5 ;-3E2\n", ',', {{"t/Y", "Y1", "Y2"}, {"1.5", " 2,5 ", "-3E2"}}},
    {"emptyCornerIsAHeader", ";1\n1;2\n", '.', {{"", "1"}, {"1", "2"}}},
    {"oneTextIsAHeader", "1;2;x\n", '.', {{"1", "2", "x"}}},
    {"singleNumberIsData", "5\n6\n", '.', {{"t/Y"}, {"5"}, {"6"}}},
    // Encodings.
    {"utf8WithMark", "\xEF\xBB\xBF\xD0\x93\xD0\xBE\xD0\xB4;Y\n", '.', {{"\xC3\xEE\xE4", "Y"}}},
    {"utf8WithoutMark", "\xD0\x93\xD0\xBE\xD0\xB4;\xE2\x84\x96\n", '.', {{"\xC3\xEE\xE4", "\xB9"}}},
    {"utf8OutsideTheCodePage", "\xE4\xB8\xAD,\xC2\x98\n", '.', {{"?", "\x98"}}},
    {"windows1251", "\xC3\xEE\xE4;Y\n", '.', {{"\xC3\xEE\xE4", "Y"}}},
    {"oneBadByteMakesItWindows1251", "\xD0\x93;\xFF\n", '.', {{"\xD0\x93", "\xFF"}}},
    {"markBeforeWindows1251", "\xEF\xBB\xBF\xC3\xEE\xE4;Y\n", '.', {{"\xC3\xEE\xE4", "Y"}}},
    {"onlyTheMark", "\xEF\xBB\xBF", '.', {{""}}},
    // Decimal separators, decided once for the whole file.
    {"commasIntoAPointTable", "t;Y\n1;2,5\n2;1,234\n", '.', {{"t", "Y"}, {"1", "2.5"}, {"2", "1.234"}}},
    {"pointsIntoACommaTable", "t,Y\n1,2.5\n", ',', {{"t", "Y"}, {"1", "2,5"}}},
    {"ownSeparatorAnywhereKeepsAll", "t;Y\n1;2,5\n2;3.5\n", '.', {{"t", "Y"}, {"1", "2,5"}, {"2", "3.5"}}},
    {"ownSeparatorInATitleKeepsAll", "t;Y,1\n1;2.5\n", ',', {{"t", "Y,1"}, {"1", "2.5"}}},
};

TEST(CsvRead, ReadsTheCellsAFileGives) {
  for (const ReadCase& c : kReadCases) {
    SCOPED_TRACE(c.name);
    DataTable table;
    EXPECT_EQ(ReadCsvBytes(table, c.bytes, c.decimal), 0);
    EXPECT_EQ(Rows(table), c.table);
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
    EXPECT_EQ(ReadCsvBytes(table, c.bytes, '.'), c.line);
    EXPECT_EQ(table.ColCount(), kInitialColCount);
    EXPECT_EQ(table.RowCount(), kInitialRowCount);
    EXPECT_EQ(table.Cell(1, 1), "kept");
  }
}

TEST(CsvRead, AQuoteOnlyTheDetectionSawOpenIsNoError) {
  // ";" separates: the quote stands inside the field "b,\"c".
  DataTable table;
  EXPECT_EQ(ReadCsvBytes(table, "a;b,\"c\n", '.'), 0);
  EXPECT_EQ(Rows(table), (CsvRecords{{"a", "b,\"c"}}));
}

// The cell limit counts characters once decoded: 1048576 Cyrillic letters
// are 2 MiB of UTF-8 and open. The line named is where the field begins.
TEST(CsvRead, CellsLongerThanTheLimitAreRefusedBeforeAnythingIsStored) {
  std::string cyrillic;
  for (std::int64_t i = 0; i < kMaxCellLength; ++i) cyrillic += "\xD0\xB4";  // "д"
  const std::string digits(static_cast<size_t>(kMaxCellLength), '7');
  DataTable table;
  ASSERT_EQ(ReadCsvBytes(table, "t;Y\n1;" + cyrillic + "\n", '.'), 0);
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
      {"oneLongRecord", std::string(4194304, ','), "Table too large: 4194305 columns x 1 rows (at most 4194304 cells)"},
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
// of one cell.
TEST(CsvRead, RecordsKeptBesideTheTable) {
  std::string bytes = "t;Y1\r\n";
  const int records = 1 << 20;
  for (int r = 1; r < records; ++r) bytes += "1;2,5\r\n";
  DataTable table;
  ResetPeakBytes();
  const std::size_t before = PeakBytes();
  ASSERT_EQ(ReadCsvBytes(table, bytes, '.'), 0);
  EXPECT_EQ(table.Cell(1, records - 1), "2.5");
  EXPECT_LE(PeakBytes() - before, 2 * sizeof(std::string) * 2 * static_cast<std::size_t>(records));
}

TEST(CsvRead, OneHugeFieldHeldThreeTimes) {
  const auto size = static_cast<std::size_t>(kMaxCellLength);
  const std::string bytes = "t;Y1\r\n1;" + std::string(size, '7');
  DataTable table;
  ResetPeakBytes();
  const std::size_t before = PeakBytes();
  ASSERT_EQ(ReadCsvBytes(table, bytes, '.'), 0);
  EXPECT_EQ(table.Cell(1, 1).size(), size);
  EXPECT_LE(PeakBytes() - before, size + size / 4);
}

TEST(CsvRead, CellsOutsideTheShapeStayStored) {
  DataTable table;
  table.SetCell(3, 3, "outside");
  table.SetCell(1, 1, "inside");
  EXPECT_EQ(ReadCsvBytes(table, "t,Y\n1\n", '.'), 0);
  EXPECT_EQ(Rows(table), (CsvRecords{{"t", "Y"}, {"1", ""}}));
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
  EXPECT_EQ(CsvFileBytes(TableRecords(table), ','),
            "\xEF\xBB\xBF\"t;\xD0\xBF,\";\"Y\t1\";Y2\r\n"
            "1;1,5;\"a\"\"b\"\r\n"
            "2;\"x\r\ny\";\"\t;\"\r\n");
  EXPECT_EQ(CsvFileBytes(TableRecords(table), '.'),
            "\xEF\xBB\xBF\"t;\xD0\xBF,\",\"Y\t1\",Y2\r\n"
            "1,\"1,5\",\"a\"\"b\"\r\n"
            "2,\"x\r\ny\",\t;\r\n");
}

TEST(CsvWrite, ALoneEmptyFieldIsQuoted) {
  EXPECT_EQ(CsvFileBytes({{"t"}, {""}, {"", ""}, {}}, '.'), "\xEF\xBB\xBFt\r\n\"\"\r\n,\r\n\r\n");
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
    EXPECT_EQ(ReadCsvBytes(opened, CsvFileBytes(TableRecords(table), decimal), decimal), 0);
    EXPECT_EQ(Rows(opened), Rows(table));
  }
  // One column whose last cells are empty: no record may read as an empty line.
  DataTable column;
  column.SetColCount(1);
  column.SetRowCount(4);
  column.SetCell(0, 0, "t,Y");
  column.SetCell(0, 1, "1,5");
  DataTable opened;
  EXPECT_EQ(ReadCsvBytes(opened, CsvFileBytes(TableRecords(column), ','), ','), 0);
  EXPECT_EQ(Rows(opened), Rows(column));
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
      {"tooManySeries", 5, 1, 61, 6},   {"tooManyRows", 600, 1, 2, 701}, {"oneColumn", 5, 1, 1, 6},
      {"oneRow", 1, 1, 2, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DataTable cells;
    cells.SetColCount(c.cols);
    cells.SetRowCount(c.fileRows);
    for (int col = 0; col < c.cols; ++col) {
      for (int r = 0; r < c.fileRows; ++r) cells.SetCell(col, r, r == 0 ? "S" + std::to_string(col) : std::to_string(col * 1000 + r));
    }
    Workspace fromTable, fromCsv;
    for (Workspace* w : {&fromTable, &fromCsv}) {
      Shape(*w, c.rows, c.series);
      w->chartPageIndex = 3;
    }
    fromTable.OpenTable(Write("t.tdt", TableFileBytes(WriteTableLines(cells))));
    fromCsv.OpenTable(Write("t.CSV", CsvFileBytes(TableRecords(cells), '.')));
    EXPECT_EQ(fromCsv.chartPageIndex, 0);
    EXPECT_EQ(fromCsv.parameters.DataRows(), fromTable.parameters.DataRows());
    EXPECT_EQ(fromCsv.parameters.SeriesCount(), fromTable.parameters.SeriesCount());
    EXPECT_EQ(fromCsv.table.FixedCols(), fromTable.table.FixedCols());
    EXPECT_EQ(fromCsv.table.FixedRows(), fromTable.table.FixedRows());
    EXPECT_EQ(Rows(fromCsv.table), Rows(fromTable.table));
  }
}

TEST_F(CsvFile, TheWorkspacesSeparatorIsTheTables) {
  Workspace w;
  w.separators.decimal = ',';
  w.OpenTable(Write("d.csv", "t,Y\n1,2.5\n"));
  EXPECT_EQ(w.table.Cell(1, 1), "2,5");
}

TEST_F(CsvFile, RefusedFilesLeaveEverythingAsItWas) {
  const std::string fifo = dir_ + "/pipe.csv";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string huge = Write("huge.csv", "");
  ASSERT_EQ(truncate(huge.c_str(), static_cast<off_t>(kMaxTableFileBytes) + 1), 0);
  const std::string unclosed = Write("quote.csv", "t;Y\r\n1;\"2\r\n");
  const std::string longCell = Write("long.csv", "t;Y\r\n1;2\r\n2;" + std::string(1048577, '7') + "\r\n");
  const std::pair<std::string, std::string> cases[] = {
      {longCell, "Ошибка в файле " + longCell + ": ячейка в строке 3 длиннее 1048576 знаков."},
      {dir_ + "/none.csv", "Cannot open file " + dir_ + "/none.csv"},
      {fifo, "Cannot open file " + fifo},
      {huge, "Table file too large: " + huge},
      {unclosed, "Ошибка в файле " + unclosed + ": незакрытая кавычка в строке 2."},
  };
  for (const auto& [path, message] : cases) {
    SCOPED_TRACE(path);
    Workspace w;
    Shape(w, 5, 1);
    w.table.SetCell(1, 1, "kept");
    EXPECT_THAT([&] { w.OpenTable(path); }, ThrowsMessage<Error>(StrEq(message)));
    EXPECT_EQ(w.table.ColCount(), 2);
    EXPECT_EQ(w.table.RowCount(), 6);
    EXPECT_EQ(w.table.Cell(1, 1), "kept");
    EXPECT_EQ(w.parameters.SeriesCount(), 1);
    EXPECT_EQ(w.parameters.DataRows(), 5);
  }
}

}  // namespace
}  // namespace vega
