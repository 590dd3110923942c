#include "core/table_file.h"

#include <gmock/gmock.h>
#include <cerrno>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/errors.h"
#include "core/limits.h"
#include "core/document.h"
#include "tests/core/allocation_counter.h"
#include "tests/core/file_fixture.h"

namespace vega {
namespace {

using ::testing::StrEq;
using ::testing::ThrowsMessage;
using Texts = std::vector<std::string>;

Texts Column(const DataTable& table, int col) {
  Texts texts;
  for (int r = 0; r < table.RowCount(); ++r) texts.push_back(table.Cell(col, r));
  return texts;
}

Texts Row(const DataTable& table, int row) {
  Texts texts;
  for (int c = 0; c < table.ColCount(); ++c) texts.push_back(table.Cell(c, row));
  return texts;
}

// The bytes of a file of these lines, each followed by CR LF.
std::string LinesBytes(const Texts& lines) {
  std::string bytes;
  for (const auto& line : lines) bytes += line + "\r\n";
  return bytes;
}

// A file of `cols` x `rows` cells: corner "T", time values "a", "b", ...,
// titles "S1", "S2", ..., data "c.r".
std::string FileOf(int cols, int rows) {
  Texts lines = {std::to_string(cols), std::to_string(rows)};
  for (int c = 0; c < cols; ++c) {
    for (int r = 0; r < rows; ++r) {
      if (c == 0) {
        lines.push_back(r == 0 ? "T" : std::string(1, static_cast<char>('a' + (r - 1) % 26)));
      } else {
        lines.push_back(r == 0 ? "S" + std::to_string(c) : std::to_string(c) + "." + std::to_string(r));
      }
    }
  }
  return LinesBytes(lines);
}

std::string Repeated(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

class TableFile : public FileFixture {};

TEST_F(TableFile, WritesEveryCellColumnByColumn) {
  Document w;
  Shape(w, 5, 1);
  const char* values[] = {"10", "12", "15", "13", "18"};
  for (int r = 1; r <= 5; ++r) w.Type(1, r, values[r - 1]);
  EXPECT_EQ(TableFileBytes(w.Table()),
            "2\r\n6\r\nt/Y\r\n1\r\n2\r\n3\r\n4\r\n5\r\nY1\r\n10\r\n12\r\n15\r\n13\r\n18\r\n");
}

TEST_F(TableFile, LineBreaksInACellBecomeBlanks) {
  DataTable table;
  table.SetColCount(1);
  table.SetRowCount(2);
  table.SetCell(0, 0, "a\r\nb");
  table.SetCell(0, 1, "c\nd\re");
  EXPECT_EQ(TableFileBytes(table), "1\r\n2\r\na  b\r\nc d e\r\n");
}

TEST_F(TableFile, SplitsLinesAtEveryKindOfBreak) {
  struct Case {
    const char* bytes;
    Texts lines;
  };
  const Case cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\nb\n", {"a", "b"}},
      {"a\rb\r", {"a", "b"}},
      {"a\r\nb", {"a", "b"}},
      {"\r\n", {""}},
      {"a\n\rb", {"a", "", "b"}},
      {"a\r\r\nb", {"a", "", "b"}},
      {"\n\n", {"", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.bytes)));
    LineReader reader(c.bytes);
    Texts lines;
    while (!reader.AtEnd()) lines.emplace_back(reader.Next());
    EXPECT_EQ(lines, c.lines);
    EXPECT_EQ(reader.Next(), "");  // past the end, as missing cells read
  }
}

TEST_F(TableFile, AWrittenFileReadsBackByteForByte) {
  Document w;
  Shape(w, 3, 2);
  w.Type(0, 0, "\xCF\xE5\xF0\xE8\xEE\xE4");  // "Период"
  w.Type(1, 1, std::string(700, 'x') + " " + std::string(300, 'y'));
  w.Type(2, 3, " 1,5 \x98\xFF");
  w.Type(5, 5, "outside the shape");
  const std::string bytes = TableFileBytes(w.Table());

  for (const char* lineEnd : {"\r\n", "\n", "\r"}) {
    std::string variant;
    LineReader lines(bytes);
    while (!lines.AtEnd()) variant += std::string(lines.Next()) + lineEnd;
    variant.resize(variant.size() - std::string(lineEnd).size());  // no final break
    Document opened;
    Shape(opened, 3, 2);
    const std::string path = Write("t.tdt", variant);
    Open(opened, path);
    SCOPED_TRACE(testing::PrintToString(std::string(lineEnd)));
    EXPECT_EQ(TableFileBytes(opened.Table()), bytes);
    EXPECT_EQ(opened.Table().Cell(1, 1).size(), 1001u);
  }
}

struct Outcome {
  const char* name;
  int rows, series;  // parameters before the open
  int fileCols, fileRows;
  int colCount, rowCount, fixedCols, fixedRows;
  int dataRows, seriesCount;
  Texts column0;  // the first rows of column 0
  Texts row0;     // the first columns of row 0
};

// The file's corner, titles and column 0 stay whatever the parameters were;
// a shape beyond the limits is cut to them, also when the parameters are at
// the limit already.
const Outcome kOutcomes[] = {
    {"countsMatch", 5, 1, 2, 6, 2, 6, 1, 1, 5, 1, {"T", "a", "b", "c", "d", "e"}, {"T", "S1"}},
    {"seriesDiffer", 5, 1, 3, 6, 3, 6, 1, 1, 5, 2, {"T", "a", "b", "c", "d", "e"}, {"T", "S1", "S2"}},
    {"rowsDiffer", 5, 1, 2, 4, 2, 4, 1, 1, 3, 1, {"T", "a", "b", "c"}, {"T", "S1"}},
    {"bothDiffer", 5, 1, 3, 4, 3, 4, 1, 1, 3, 2, {"T", "a", "b", "c"}, {"T", "S1", "S2"}},
    {"tooManySeries", 5, 1, 61, 6, 51, 6, 1, 1, 5, 50, {"T", "a"}, {"T", "S1", "S2"}},
    {"tooManySeriesAtFifty", 5, 50, 61, 6, 51, 6, 1, 1, 5, 50, {"T", "a"}, {"T", "S1", "S2"}},
    {"tooManyRows", 5, 1, 2, 701, 2, 601, 1, 1, 600, 1, {"T", "a", "b"}, {"T", "S1"}},
    {"tooManyRowsAtSixHundred", 600, 1, 2, 701, 2, 601, 1, 1, 600, 1, {"T", "a", "b"}, {"T", "S1"}},
    {"oneColumnWithOneSeries", 5, 1, 1, 6, 1, 6, 0, 1, 5, 1, {"T", "a"}, {"T"}},
    // Empty header cells get the defaults from the change action.
    {"noColumnsWithTwoSeries", 5, 2, 0, 6, 2, 6, 0, 1, 5, 1, {"t/Y", ""}, {"t/Y", "Y1"}},
    {"oneRowWithOneRow", 1, 1, 2, 1, 2, 1, 1, 0, 1, 1, {"T"}, {"T", "S1"}},
    // Row 1 shows again what the table held there before the open.
    {"negativeRowsWithFiveRows", 5, 1, 2, -3, 2, 2, 1, 0, 1, 1, {"t/Y", "1"}, {"t/Y", ""}},
};

TEST_F(TableFile, OpeningAlignsTheParameters) {
  for (const Outcome& o : kOutcomes) {
    SCOPED_TRACE(o.name);
    Document w;
    Shape(w, o.rows, o.series);
    w.SetChartPage(2);
    const std::string path = Write("o.tdt", FileOf(o.fileCols, o.fileRows));
    const bool cut = Open(w, path);
    EXPECT_EQ(cut, o.fileCols > 51 || o.fileRows > 601);
    EXPECT_EQ(w.ChartPageIndex(), 0);
    EXPECT_EQ(w.Table().ColCount(), o.colCount);
    EXPECT_EQ(w.Table().RowCount(), o.rowCount);
    EXPECT_EQ(w.Table().FixedCols(), o.fixedCols);
    EXPECT_EQ(w.Table().FixedRows(), o.fixedRows);
    EXPECT_EQ(w.Parameters().DataRows(), o.dataRows);
    EXPECT_EQ(w.Parameters().SeriesCount(), o.seriesCount);
    Texts column0 = Column(w.Table(), 0);
    column0.resize(o.column0.size());
    EXPECT_EQ(column0, o.column0);
    Texts row0 = Row(w.Table(), 0);
    row0.resize(o.row0.size());
    EXPECT_EQ(row0, o.row0);
  }
}

TEST_F(TableFile, CellsBeyondTheCutStayStored) {
  Document w;
  Shape(w, 5, 1);
  const std::string path = Write("wide.tdt", FileOf(61, 6));
  Open(w, path);
  EXPECT_EQ(w.Table().ColCount(), 51);
  EXPECT_EQ(w.Table().Cell(60, 5), "60.5");
  EXPECT_EQ(w.Table().Cell(50, 3), "50.3");
}

// The file is read apart from the table, yet the table's own cells outside
// the file's shape stay stored, as when a file was read into the table.
TEST_F(TableFile, CellsTheFileDoesNotCoverStayStored) {
  Document w;
  Shape(w, 10, 3);
  w.Type(1, 1, "mine");
  w.Type(3, 10, "far");
  Open(w, Write("small.tdt", FileOf(2, 4)));
  EXPECT_EQ(w.Table().ColCount(), 2);
  EXPECT_EQ(w.Table().RowCount(), 4);
  w.SetDataRows(10);
  w.SetSeriesCount(3);
  EXPECT_EQ(w.Table().Cell(1, 1), "1.1");
  EXPECT_EQ(w.Table().Cell(3, 10), "far");
  EXPECT_EQ(Column(w.Table(), 0), (Texts{"T", "a", "b", "c", "4", "5", "6", "7", "8", "9", "10"}));
}

TEST_F(TableFile, MissingLinesReadEmptyAndExtraLinesAreIgnored) {
  Document w;
  Shape(w, 2, 1);
  const std::string shortPath = Write("short.tdt", "2\r\n3\r\nT\r\n1\r\n");
  Open(w, shortPath);
  EXPECT_EQ(Column(w.Table(), 0), (Texts{"T", "1", ""}));
  EXPECT_EQ(Column(w.Table(), 1), (Texts{"", "", ""}));
  Document other;
  Shape(other, 1, 1);
  const std::string longPath = Write("long.tdt", "2\r\n2\r\nT\r\na\r\nS\r\nv\r\nextra\r\n");
  Open(other, longPath);
  EXPECT_EQ(Column(other.Table(), 0), (Texts{"T", "a"}));
  EXPECT_EQ(Column(other.Table(), 1), (Texts{"S", "v"}));
  EXPECT_EQ(other.Table().Cell(2, 0), "");
}

TEST_F(TableFile, CancellingStillAlignsTheParameters) {
  // The start-up dialog was closed without OK: table 5 x 5, parameters 5 and 1.
  Document w;
  w.SetChartPage(1);
  w.CancelOpen();
  EXPECT_EQ(w.ChartPageIndex(), 0);
  EXPECT_EQ(Row(w.Table(), 0), (Texts{"t/Y", "Y1", "Y2", "Y3", "Y4"}));
  EXPECT_EQ(Column(w.Table(), 0), (Texts{"t/Y", "1", "2", "3", "4"}));
  EXPECT_EQ(w.Parameters().SeriesCount(), 4);
  EXPECT_EQ(w.Parameters().DataRows(), 4);
}

TEST_F(TableFile, RefusedFilesLeaveEverythingAsItWas) {
  const std::string fifo = dir_ + "/pipe.tdt";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string huge = dir_ + "/huge.tdt";
  Write("huge.tdt", "");
  ASSERT_EQ(truncate(huge.c_str(), static_cast<off_t>(kMaxTableFileBytes) + 1), 0);
  struct Case {
    const char* name;
    std::string path;
    std::string message;
  };
  const std::string longCell =
      Write("long.tdt", "2\r\n6\r\nt/Y\r\n1\r\n2\r\n3\r\n4\r\n5\r\nY1\r\n" + std::string(1048577, '7') + "\r\n");
  const Case cases[] = {
      {"cellTooLong", longCell, "Ошибка в файле " + longCell + ": ячейка в строке 10 длиннее 1048576 знаков."},
      {"missing", dir_ + "/none.tdt", "Cannot open file " + dir_ + "/none.tdt"},
      {"folder", dir_, "Cannot open file " + dir_},
      {"pipe", fifo, "Cannot open file " + fifo},
      {"device", "/dev/zero", "Cannot open file /dev/zero"},
      {"hugeFile", huge, "Table file too large: " + huge},
      {"emptyFile", Write("empty.tdt", ""), "'' is not a valid integer value"},
      {"trailingBlank", Write("blank.tdt", "3 \r\n6\r\n"), "'3 ' is not a valid integer value"},
      {"letters", Write("letters.tdt", "\xE4\xE2\xE0\r\n6\r\n"), "'два' is not a valid integer value"},
      // Line 1 is read before line 2 fails: nothing of it reaches the table.
      {"badRows", Write("rows.tdt", "3\r\nsix\r\n"), "'six' is not a valid integer value"},
      {"badRowsAtTheCellLimit", Write("wide.tdt", "699050\r\nx\r\n"), "'x' is not a valid integer value"},
      {"wholeLineInTheMessage", Write("line.tdt", std::string(1 << 20, '\x82')),
       "'" + Repeated("\u201A", 64) + "\u2026' is not a valid integer value"},
      // A NUL is no text, whatever the name.
      {"nulIsNoText", Write("nul.tdt", std::string("2\0\r\n6\r\n", 7)),
       "Файл " + dir_ + "/nul.tdt не является таблицей данных: ожидается файл .tdt, CSV или текст с разделителями."},
      {"tooManyCells", Write("big.tdt", "3000\r\n3000\r\n"),
       "Table too large: 3000 columns x 3000 rows (at most 4194304 cells)"},
      {"tooManyCellsWithBadRows", Write("bigbad.tdt", "$100000\r\nx\r\n"),
       "Table too large: 1048576 columns x 6 rows (at most 4194304 cells)"},
      {"overflowingProduct", Write("max.tdt", "2147483647\r\n2147483647\r\n"),
       "Table too large: 2147483647 columns x 2147483647 rows (at most 4194304 cells)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Document w;
    Shape(w, 5, 1);
    w.Type(1, 1, "kept");
    w.SetChartPage(4);
    EXPECT_THAT([&] { Open(w, c.path); }, ThrowsMessage<Error>(StrEq(c.message)));
    EXPECT_EQ(w.ChartPageIndex(), 4);
    EXPECT_EQ(w.Table().ColCount(), 2);
    EXPECT_EQ(w.Table().RowCount(), 6);
    EXPECT_EQ(w.Table().Cell(1, 1), "kept");
    EXPECT_EQ(w.Table().Cell(0, 0), "t/Y");
    EXPECT_EQ(w.Parameters().SeriesCount(), 1);
    EXPECT_EQ(w.Parameters().DataRows(), 5);
  }
}

// What a refusal knows beside its message, for the windows and vega-report
// to put into words: the errno of a file that cannot be read, the line of a
// count that is no integer.
TEST_F(TableFile, RefusalsKnowWhy) {
  const std::string fifo = dir_ + "/pipe.tdt";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    const char* name;
    std::string path;
    int errorNumber;
    int line;
  };
  const Case cases[] = {
      {"missing", dir_ + "/none.tdt", ENOENT, 0},
      {"folder", dir_, EISDIR, 0},
      {"pipe", fifo, EINVAL, 0},
      {"device", "/dev/zero", EINVAL, 0},
      {"badColumns", Write("cols.tdt", "abc\r\n6\r\n"), 0, 1},
      {"badRows", Write("rows.tdt", "3\r\nsix\r\n"), 0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Document w;
    int errorNumber = 0;
    int line = 0;
    try {
      Open(w, c.path);
    } catch (const SystemError& error) {
      errorNumber = error.ErrorNumber();
    } catch (const LineError& error) {
      line = error.Line();
    }
    EXPECT_EQ(errorNumber, c.errorNumber);
    EXPECT_EQ(line, c.line);
  }
}

// A cell of the cell limit opens; a longer line past the cells the counts
// name is no cell and refuses nothing.
TEST_F(TableFile, CellsUpToTheCellLimit) {
  const std::string atLimit(static_cast<size_t>(kMaxCellLength), '\xE4');
  Document w;
  Open(w, Write("limit.tdt", "2\r\n2\r\nt/Y\r\n1\r\n" + atLimit + "\r\n2\r\n" + atLimit + "x\r\n"));
  EXPECT_EQ(w.Table().Cell(1, 0), atLimit);
  EXPECT_EQ(w.Table().Cell(1, 1), "2");
}

// A file within both limits made of line breaks: only the 2 + C·R lines the
// counts name are read, so memory follows the table, not the line breaks.
TEST_F(TableFile, MemoryInProportionToLineBreaks) {
  const std::string bytes = "2\r\n6\r\nT\r\n" + std::string(1 << 20, '\n');
  const std::string path = Write("breaks.tdt", bytes);
  Document w;
  const std::size_t before = AllocatedBytes();
  Open(w, path);
  EXPECT_LT(AllocatedBytes() - before, bytes.size() + 65536);
  EXPECT_EQ(Column(w.Table(), 0), (Texts{"T", "", "", "", "", ""}));
}

// A file may declare far more columns than it brings cells for: memory
// follows the cells, not the declared shape.
TEST(TableBytes, MemoryFollowsTheCellsNotTheDeclaredColumns) {
  DataTable table;
  ResetPeakBytes();
  const std::size_t before = PeakBytes();
  ReadTableBytes(table, "100000\r\n7\r\nt/Y\r\n1\r\n2\r\n");
  EXPECT_EQ(table.ColCount(), 100000);
  EXPECT_LT(PeakBytes() - before, 65536u);
}

// Files of 2^k x 2^(22-k) cells, each at the cell limit, opened one after
// another: the cells outside each new shape must not pile up. Only the last
// cell is written, which stores the whole last column. (Found with all 23
// such files; these seven keep the test short under the sanitizers.)
TEST_F(TableFile, HiddenCellsPileUpAcrossOpens) {
  Document w;
  for (const int k : {0, 1, 2, 11, 20, 21, 22}) {
    SCOPED_TRACE(k);
    const int cols = 1 << k;
    const int rows = 1 << (22 - k);
    const std::string bytes = std::to_string(cols) + "\n" + std::to_string(rows) + "\n" +
                              std::string(static_cast<size_t>(kMaxTableCells - 1), '\n') + "x\n";
    Open(w, Write("limit.tdt", bytes));
    EXPECT_LE(w.Table().StoredCells(), kMaxTableCells);
    EXPECT_EQ(w.Table().Cell(cols - 1, rows - 1), "x");
  }
}

TEST_F(TableFile, TheLargestAllowedTableIsRead) {
  DataTable table;
  ReadTableBytes(table, "2048\r\n2048\r\n");
  EXPECT_EQ(static_cast<long long>(table.ColCount()) * table.RowCount(), kMaxTableCells);
  EXPECT_THROW(ReadTableBytes(table, "2048\r\n2049\r\n"), Error);
}

}  // namespace
}  // namespace vega
