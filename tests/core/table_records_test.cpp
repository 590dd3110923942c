#include "core/table_records.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "core/csv_reader.h"
#include "core/limits.h"
#include "core/text_block.h"
#include "tests/core/table_rows.h"

namespace vega {
namespace {

using Records = std::vector<std::vector<RecordField>>;

// A header "t;Y1;...", then `rows` records of `series` numbers, labelled by
// `label(r)` (r from 1).
template <typename Label>
std::string Csv(int rows, int series, Label label) {
  std::string csv = "t";
  for (int s = 1; s <= series; ++s) csv += ";Y" + std::to_string(s);
  csv += "\n";
  for (int r = 1; r <= rows; ++r) {
    csv += label(r);
    for (int s = 1; s <= series; ++s) csv += ";" + std::to_string(r * 100 + s);
    csv += "\n";
  }
  return csv;
}

// Beyond the limits the most recent observations are taken: the last ones,
// or the first when the labels fall down the table (newest first); beyond
// the series limit the first series. What is left out is not stored.
TEST(TableRecords, TheMostRecentObservationsAreTaken) {
  const auto years = [](int r) { return std::to_string(1000 + r); };
  const auto fallingYears = [](int r) { return std::to_string(3000 - r); };
  const auto gap = [](int r) { return r == 2 ? std::string() : std::to_string(1000 + r); };
  const struct Case {
    const char* name;
    std::string csv;
    int firstRecord;  // the observation in row 1
    int rows, cols;
    const char* message;
  } cases[] = {
      {"rowsWithin", Csv(600, 1, years), 1, 601, 2, ""},
      {"lastRows", Csv(700, 1, years), 101, 601, 2,
       "Таблица больше допустимой (не более 600 наблюдений и 50 рядов): взяты наблюдения 101–700."},
      {"newestFirst", Csv(700, 1, fallingYears), 1, 601, 2,
       "Таблица больше допустимой (не более 600 наблюдений и 50 рядов): взяты наблюдения 1–600."},
      // An empty label, or labels that rise anywhere, are no order.
      {"aLabelMissing", Csv(601, 1, gap), 2, 601, 2,
       "Таблица больше допустимой (не более 600 наблюдений и 50 рядов): взяты наблюдения 2–601."},
      {"seriesCut", Csv(3, 60, years), 1, 4, 51,
       "Таблица больше допустимой (не более 600 наблюдений и 50 рядов): взяты первые 50 рядов."},
      {"both", Csv(601, 51, years), 2, 601, 51,
       "Таблица больше допустимой (не более 600 наблюдений и 50 рядов): взяты наблюдения 2–601 и первые 50 рядов."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DataTable table;
    table.SetCell(0, 700, "kept");  // outside the shape, as a file leaves it
    CsvFileRead read;
    ASSERT_FALSE(ReadCsvBytes(table, c.csv, '.', &read));
    EXPECT_EQ(table.RowCount(), c.rows);
    EXPECT_EQ(table.ColCount(), c.cols);
    EXPECT_EQ(table.Cell(1, 0), "Y1");
    EXPECT_EQ(table.Cell(1, 1), std::to_string(c.firstRecord * 100 + 1));
    EXPECT_EQ(table.Cell(c.cols - 1, c.rows - 1), std::to_string((c.firstRecord + c.rows - 2) * 100 + c.cols - 1));
    // Nothing beyond the shape was stored.
    EXPECT_EQ(table.StoredColCount(), c.cols);
    EXPECT_EQ(table.Cell(0, 700), "kept");
    EXPECT_EQ(TakenMessage(read.taken), c.message);
    EXPECT_EQ(read.taken.linesOutside, *c.message != '\0');
  }
}

// A table of numbers only gets its header made: its first record is an
// observation too.
TEST(TableRecords, AMadeHeaderCountsNoObservation) {
  std::string csv;
  for (int r = 1; r <= 601; ++r) csv += std::to_string(r) + ";" + std::to_string(r) + "\n";
  DataTable table;
  CsvFileRead read;
  ASSERT_FALSE(ReadCsvBytes(table, csv, '.', &read));
  EXPECT_EQ(table.Cell(0, 0), "t/Y");
  EXPECT_EQ(table.Cell(1, 1), "2");
  EXPECT_EQ(read.taken.observations, 601);
  EXPECT_EQ(read.taken.firstTaken, 2);
}

// Lines with something in them outside the table are lines a save in the
// file's own dialect would drop; blank lines and padding are not.
TEST(TableRecords, LinesOutsideTheTable) {
  const std::pair<const char*, bool> cases[] = {
      {"t;Y\n1;2\n", false},
      {";;\n\nt;Y\n1;2\n;\n\n", false},
      {"\"Таблица 1, 2012\";\nt;Y\n1;2\n", true},
      {"t;Y\n1;2\nИсточник: Росстат;\n", true},
      // A row without data inside the table is part of it.
      {"t;Y\n1;\n2;3\n", false},
  };
  for (const auto& [csv, outside] : cases) {
    SCOPED_TRACE(csv);
    DataTable table;
    CsvFileRead read;
    ASSERT_FALSE(ReadCsvBytes(table, csv, '.', &read));
    EXPECT_EQ(read.taken.linesOutside, outside);
  }
}

// Records from elsewhere (a workbook's sheet) take the same rules as a
// file's: titles and notes left out, the header rule with its quoted fields,
// numbers made plain, one column making one series.
TEST(TableRecords, RecordsHeldWholeTakeTheFilesRules) {
  const auto field = [](const char* text, bool quoted = false) { return RecordField{text, quoted, 0}; };
  const struct Case {
    const char* name;
    Records records;
    TextBlock table;
  } cases[] = {
      {"titlesAndNotes",
       {{field("Таблица 1, 2012"), field("")},
        {},
        {field("Год"), field("Выпуск")},
        {field("2012"), field("1 512,30")},
        {field("2013"), field("\u22125", true)},
        {field("Источник"), field(""), field("")}},
       {{"\xC3\xEE\xE4", "\xC2\xFB\xEF\xF3\xF1\xEA"}, {"2012", "1512.30"}, {"2013", "-5"}}},
      // Text cells holding numbers are quoted fields: titles for the header.
      {"quotedNumberTitles", {{field("1", true), field("2", true)}, {field("1"), field("2,5")}},
       {{"1", "2"}, {"1", "2.5"}}},
      {"numbersFirst", {{field("1"), field("2")}}, {{"t/Y", "Y1"}, {"1", "2"}}},
      {"oneColumn", {{field("Выпуск")}, {field("5")}, {field("6,5")}},
       {{"t/Y", "\xC2\xFB\xEF\xF3\xF1\xEA"}, {"1", "5"}, {"2", "6.5"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DataTable table;
    MakeTableFromRecords(table, c.records, '.');
    EXPECT_EQ(Rows(table), c.table);
  }
}

}  // namespace
}  // namespace vega
