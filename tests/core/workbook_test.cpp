// Workbooks: the archive and XML layers, the date formats, and each rule of
// a sheet's cells read from small workbooks. Those written by LibreOffice
// Calc come from tests/core/workbooks/make_workbooks.py, the rest (rules a
// spreadsheet does not write on request, and hostile archives) from
// make_archives.py; the expected texts are written out by hand from what
// each workbook holds. Date serials are days from 30 December 1899 as both
// LibreOffice and the 1900 date system count them (43831 is 1 January 2020).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/cp1251.h"
#include "core/errors.h"
#include "core/limits.h"
#include "core/read_errors.h"
#include "core/sheet_dates.h"
#include "core/table_reading.h"
#include "core/workbook.h"
#include "core/xml_stream.h"
#include "core/zip_archive.h"
#include "tests/core/allocation_counter.h"

namespace vega {
namespace {

using ::testing::StrEq;
using ::testing::ThrowsMessage;

std::string Fixture(const std::string& name) { return std::string(VEGA_WORKBOOKS_DIR) + "/" + name; }

// The table's cells (UTF-8), row by row.
std::vector<std::vector<std::string>> Rows(const DataTable& table) {
  std::vector<std::vector<std::string>> rows;
  for (int r = 0; r < table.RowCount(); ++r) {
    auto& row = rows.emplace_back();
    for (int c = 0; c < table.ColCount(); ++c) row.push_back(Cp1251ToUtf8(table.Cell(c, r)));
  }
  return rows;
}

DataTable Read(const std::string& name, char decimal = '.', std::optional<size_t> sheet = std::nullopt) {
  DataTable table;
  const SheetChoice choose = [sheet](const std::vector<SheetInfo>&, int fallback) -> std::optional<size_t> {
    return sheet ? sheet : std::optional<size_t>(static_cast<size_t>(fallback));
  };
  EXPECT_TRUE(ReadTableFile(table, Fixture(name), decimal, choose));
  return table;
}

// The column-1 text of each row of a two-column sheet, by its column-0 label.
std::string CellBeside(const DataTable& table, const std::string& label) {
  for (int r = 0; r < table.RowCount(); ++r) {
    if (Cp1251ToUtf8(table.Cell(0, r)) == label) return Cp1251ToUtf8(table.Cell(1, r));
  }
  return "<no row " + label + ">";
}

TEST(Workbook, TheStatisticsSheetIsTheTableTypedIn) {
  // The title (a comma in it), the empty line and the source line are left
  // out; the grouped, percentage and currency numbers are their stored
  // values; the dates are as their format shows them.
  const std::vector<std::vector<std::string>> typed = {
      {"Дата", "Выручка, млн руб.", "Доля экспорта", "Прибыль, руб."},
      {"31.12.2018", "1512,3", "0,125", "20500,5"},
      {"31.12.2019", "1634,75", "0,131", "21000"},
      {"31.12.2020", "1498", "0,118", "19875,25"},
      {"31.12.2021", "1720,4", "0,142", "22350"},
      {"31.12.2022", "1815,05", "0,15", "23100,75"},
      {"31.12.2023", "1902,6", "0,157", "24010"},
  };
  const std::vector<std::vector<std::string>> second = {
      {"Год", "Численность, чел."}, {"2018", "1250"}, {"2019", "1284"},
      {"2020", "1190"},             {"2021", "1302"}, {"2022", "1347"},
  };
  for (const char* name : {"statistics.xlsx", "statistics.ods"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(Rows(Read(name, ',')), typed);
    EXPECT_EQ(Rows(Read(name, ',', 1)), second);
    Workbook workbook(ReadFileBytes(Fixture(name)));
    ASSERT_EQ(workbook.Sheets().size(), 2u);
    EXPECT_EQ(workbook.Sheets()[0].name, "Показатели");
    EXPECT_EQ(workbook.Sheets()[1].name, "Численность");
    EXPECT_EQ(workbook.SheetsWithCells(), 2);
    EXPECT_EQ(workbook.DefaultSheet(), 0);
  }
}

struct CellCase {
  const char* label;  // column 0 of the row
  const char* cell;   // what column 1 holds
};

TEST(Workbook, EachCellRule) {
  // Written by LibreOffice Calc, the same sheet in both formats.
  const CellCase calc[] = {
      {"число", "0.58"},
      {"фиксированное", "2.5"},  // shown as 2,500
      {"процент", "0.125"},      // shown as 12,5%
      {"валюта", "1234.5"},      // shown as 1 234,50 ₽
      {"дата", "01.01.2020"},
      {"год", "2020"},
      {"месяц", "янв 2020"},
      {"перенос", "первая вторая"},  // two lines
      {"формула", "3"},
      {"ошибка", "#DIV/0!"},
      {"текст-формула", "abcd"},
  };
  for (const char* name : {"rules.xlsx", "rules.ods"}) {
    SCOPED_TRACE(name);
    const DataTable table = Read(name);
    EXPECT_EQ(Cp1251ToUtf8(table.Cell(1, 0)), "ячейка");
    for (const CellCase& c : calc) {
      SCOPED_TRACE(c.label);
      EXPECT_EQ(CellBeside(table, c.label), c.cell);
    }
  }
  // Written by hand: what Excel and other writers put into .xlsx files.
  const CellCase xlsx[] = {
      {"число", "0.58"},         // stored as 0.57999999999999996
      {"процент", "0.125"},      // 0.00%
      {"дата", "01.01.2020"},    // dd\.mm\.yyyy
      {"встроенная", "01.02.2020"},  // built-in 14, the desktop's short date
      {"месяц", "мар-20"},       // built-in 17, mmm-yy
      {"незнакомая", "01.04.2020"},  // the locale's long date, [$-F800]
      {"с временем", "01.04.2020 18:00"},  // built-in 22
      {"день", "1 мая 2020"},    // d mmmm yyyy
      {"1900", "28.02.1900"},    // day 59 of the 1900 system
      {"строки", "Москва"},      // runs joined, the phonetic run left out
      {"встроенная", "01.02.2020"},
      {"формула", "3"},
      {"истина", "ИСТИНА"},
      {"ложь", "ЛОЖЬ"},
      {"ошибка", "#DIV/0!"},
      {"текст формулы", "ab"},
      {"знаки", "x y_x0041_"},   // _x000D_ a line break, _x005F_ a "_"
      {"бесконечность", "INF"},  // no finite number: as it stands
      {"без ссылок", "7"},
  };
  const DataTable table = Read("cells.xlsx");
  EXPECT_EQ(Cp1251ToUtf8(table.Cell(1, 0)), "ячейка");
  for (const CellCase& c : xlsx) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(CellBeside(table, c.label), c.cell);
  }
  // An inline string's runs, and a line break in it.
  EXPECT_EQ(CellBeside(table, "встроенная"), "01.02.2020");
  EXPECT_EQ(CellBeside(table, "формула"), "3");
  bool runs = false;
  for (int r = 0; r < table.RowCount(); ++r) runs = runs || Cp1251ToUtf8(table.Cell(1, r)) == "a b";
  EXPECT_TRUE(runs) << "an inline string with a line break";
  // A formula with no cached value is an empty cell.
  EXPECT_EQ(CellBeside(table, "без значения"), "");
}

TEST(Workbook, DateSystemsNamespacesAndParts) {
  // The 1904 system: day 0 is 1 January 1904, 43831 four years and a day
  // after 1 January 2020. A record of dates is no record of numbers: the
  // header.
  EXPECT_EQ(Rows(Read("date1904.xlsx")),
            (std::vector<std::vector<std::string>>{{"1", "01.01.1904", "02.01.2024"}}));
  // Strict namespaces, an absolute workbook part, relative and absolute
  // sheet targets; a chart sheet and an empty sheet before the sheet with
  // cells, which is the one read.
  Workbook strict(ReadFileBytes(Fixture("strict.xlsx")));
  ASSERT_EQ(strict.Sheets().size(), 3u);
  EXPECT_FALSE(strict.Sheets()[0].hasCells);
  EXPECT_FALSE(strict.Sheets()[1].hasCells);
  EXPECT_TRUE(strict.Sheets()[2].hasCells);
  EXPECT_EQ(strict.DefaultSheet(), 2);
  EXPECT_EQ(Rows(Read("strict.xlsx")),
            (std::vector<std::vector<std::string>>{{"t/Y", "Y1", "Y2"}, {"1", "0", "43831"}}));
}

TEST(Workbook, OdsRepeatsCoveredCellsAndParagraphs) {
  // Rows and columns repeated as far as content follows; the covered cell
  // keeps its column; spaces, spans, a tab, a second paragraph and a line
  // break, and no comment.
  EXPECT_EQ(Rows(Read("repeats.ods")), (std::vector<std::vector<std::string>>{
                                           {"t", "y", ""},
                                           {"1", "5", "5"},
                                           {"1", "5", "5"},
                                           {"a  bc\td e f", "", "ИСТИНА"},
                                       }));
}

TEST(Workbook, AChoiceOfNoneChangesNothing) {
  DataTable table;
  table.SetCell(1, 1, "kept");
  bool asked = false;
  EXPECT_FALSE(ReadTableFile(table, Fixture("statistics.ods"), '.',
                             [&asked](const std::vector<SheetInfo>& sheets, int fallback) -> std::optional<size_t> {
                               asked = sheets.size() == 2 && fallback == 0;
                               return std::nullopt;
                             }));
  EXPECT_TRUE(asked);
  EXPECT_EQ(table.Cell(1, 1), "kept");
  EXPECT_EQ(table.ColCount(), kInitialColCount);
}

TEST(Workbook, ASheetWithNoCellIsNoTable) {
  const std::string path = Fixture("rules.ods");
  DataTable table;
  EXPECT_THAT([&] { ReadTableFile(table, path, '.', [](const auto&, int) { return std::optional<size_t>(1); }); },
              ThrowsMessage<Error>(StrEq("Файл " + path + " не содержит таблицы.")));
}

TEST(Workbook, HostileAndDamagedWorkbooksAreRefused) {
  const char* const names[] = {
      "entity-bomb.xlsx",    // a DOCTYPE with nested entities
      "bomb.xlsx",           // 256 MiB + 1 unpacked, as its headers say
      "lying-bomb.xlsx",     // the same, its headers saying 100 bytes
      "truncated.xlsx",      // its first half
      "encrypted.xlsx",      // every entry flagged encrypted
      "not-a-workbook.zip",  // an archive of no workbook
      "past-last-row.ods",   // a row repeated past the 1,048,576th
  };
  for (const char* name : names) {
    SCOPED_TRACE(name);
    const std::string path = Fixture(name);
    DataTable table;
    table.SetCell(1, 1, "kept");
    EXPECT_THAT([&] { ReadTableFile(table, path, '.'); },
                ThrowsMessage<Error>(
                    StrEq("Ошибка в файле " + path + ": книга электронной таблицы повреждена или не поддерживается.")));
    EXPECT_EQ(table.Cell(1, 1), "kept");
    EXPECT_EQ(table.ColCount(), kInitialColCount);
  }
}

TEST(Workbook, TheCellLimitsAreTheTables) {
  EXPECT_EQ(Read("cell-at-limit.xlsx").Cell(1, 0).size(), static_cast<size_t>(kMaxCellLength));
  struct Case {
    const char* name;
    std::string fault;
  };
  const Case cases[] = {
      {"cell-too-long.xlsx", ": ячейка в строке 1 длиннее 1048576 знаков."},
      {"shared-too-long.xlsx", ": ячейка в строке 3 длиннее 1048576 знаков."},
      {"spaces-too-long.ods", ": ячейка в строке 1 длиннее 1048576 знаков."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Fixture(c.name);
    DataTable table;
    EXPECT_THAT([&] { ReadTableFile(table, path, '.'); }, ThrowsMessage<Error>(StrEq("Ошибка в файле " + path + c.fault)));
  }
  DataTable table;
  EXPECT_THAT([&] { ReadTableFile(table, Fixture("far-apart.xlsx"), '.'); },
              ThrowsMessage<Error>(StrEq("Table too large: 16384 columns x 1048576 rows (at most 4194304 cells)")));
  EXPECT_THAT([&] { ReadTableFile(table, Fixture("repeated-far.ods"), '.'); },
              ThrowsMessage<Error>(StrEq("Table too large: 100 columns x 1000000 rows (at most 4194304 cells)")));
}

// What reading a workbook allocates stays within the fuzz targets' bound:
// 2 x (the file, the bytes unpacked and twice the table's text) + 96 bytes
// a stored cell + 64 KiB. Each row is a finding of the targets: a cell of
// 1,048,576 two-byte characters cost five times its text while its text,
// the sheet's texts and the CSV text grew by copying themselves; small
// workbooks took two blocks of 64 KiB for their texts; a row repeated
// 83,000 times was written out as 4 million cells of records.
TEST(Workbook, ReadingStaysWithinTheBound) {
  struct Case {
    const char* fault;
    const char* book;
  };
  const Case cases[] = {
      {"longCellCopiedAsItGrew", "cell-at-limit.xlsx"},
      {"smallSheetInLargeBlocks", "rules.ods"},
      {"smallSharedStringsInLargeBlocks", "cells.xlsx"},
      {"repeatsWrittenOut", "repeated-rows.ods"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    std::string bytes = ReadFileBytes(Fixture(c.book));
    const size_t file = bytes.size();
    DataTable table;
    std::uint64_t unpacked = 0;
    ResetPeakBytes();
    const size_t before = PeakBytes();
    ASSERT_EQ(ReadWorkbookBytes(table, std::move(bytes), '.', SheetChoice(), nullptr, &unpacked), WorkbookRead::kRead);
    const size_t peak = PeakBytes() - before;
    std::uint64_t text = 0;
    for (int col = 0; col < table.ColCount(); ++col) {
      for (int row = 0; row < table.RowCount(); ++row) text += table.Cell(col, row).size();
    }
    EXPECT_LE(peak, 2 * (file + unpacked + 2 * text) + 96 * static_cast<std::uint64_t>(table.StoredCells()) + 65536);
  }
}

// An end-of-central-directory record declaring `entries`, after `before`
// bytes and with a comment of `comment` bytes.
std::string EndRecord(std::uint16_t entries, size_t before = 0, std::uint16_t comment = 0) {
  std::string bytes(before, 'x');
  bytes += std::string("PK\x05\x06", 4) + std::string(4, '\0');
  for (int i = 0; i < 2; ++i) bytes += std::string{static_cast<char>(entries & 0xFF), static_cast<char>(entries >> 8)};
  bytes += std::string(8, '\0');
  bytes += std::string{static_cast<char>(comment & 0xFF), static_cast<char>(comment >> 8)};
  return bytes + std::string(comment, 'c');
}

TEST(ZipArchive, TheEntriesAreCountedBeforeTheArchiveOpens) {
  EXPECT_EQ(DeclaredArchiveEntries(EndRecord(3)), 3u);
  EXPECT_EQ(DeclaredArchiveEntries(EndRecord(10001, 100, 65535)), 10001u);
  // A record inside the comment that does not reach the end is not the one.
  EXPECT_EQ(DeclaredArchiveEntries(EndRecord(7, 0, 40).replace(30, 22, EndRecord(9))), 7u);
  EXPECT_THROW(DeclaredArchiveEntries("PK\x05\x06"), WorkbookDamaged);
  EXPECT_THROW(DeclaredArchiveEntries(std::string(100, 'x')), WorkbookDamaged);
  // Refused before libzip reads a byte of the central directory.
  EXPECT_THROW(ZipArchive archive(EndRecord(10001)), WorkbookDamaged);
  EXPECT_NO_THROW(ZipArchive archive(EndRecord(0)));
}

TEST(ZipArchive, UnpackedBytesAreCappedPerEntryAndInAll) {
  const std::string bytes = ReadFileBytes(Fixture("statistics.xlsx"));
  // The sizes of two entries as they unpack.
  size_t workbook = 0;
  size_t sheet = 0;
  {
    ZipArchive archive(bytes);
    ASSERT_TRUE(archive.Read("xl/workbook.xml", [&](std::string_view piece) { return workbook += piece.size(), true; }));
    ASSERT_TRUE(archive.Read("xl/worksheets/sheet1.xml", [&](std::string_view piece) { return sheet += piece.size(), true; }));
    EXPECT_FALSE(archive.Read("xl/none.xml", [](std::string_view) { return true; }));
    EXPECT_TRUE(archive.Has("XL/Workbook.xml"));
  }
  const auto all = [](std::string_view) { return true; };
  ZipArchive exact(bytes, workbook);
  EXPECT_TRUE(exact.Read("xl/workbook.xml", all));
  ZipArchive below(bytes, workbook - 1);
  EXPECT_THROW(below.Read("xl/workbook.xml", all), WorkbookDamaged);
  ZipArchive both(bytes, workbook + sheet - 1);
  EXPECT_TRUE(both.Read("xl/workbook.xml", all));
  EXPECT_THROW(both.Read("xl/worksheets/sheet1.xml", all), WorkbookDamaged);
}

// The events of a parse, written out.
class Recorder : public XmlHandler {
 public:
  void Start(XmlName name, const XmlAttributes& attributes) override {
    const char* a = attributes.Find("a");
    events += "<" + std::string(name.local) + (a != nullptr ? " a=" + std::string(a) : "") + ">";
  }
  void End(XmlName name) override { events += "</" + std::string(name.local) + ">"; }
  void Text(std::string_view text) override { events += text; }
  std::string events;
};

TEST(XmlStream, EveryDoctypeIsRefusedAndChunksDoNotMatter) {
  const char* const refused[] = {
      "<!DOCTYPE a><a/>",
      "<?xml version=\"1.0\"?><!DOCTYPE a [<!ENTITY e \"x\">]><a>&e;</a>",
      "<!DOCTYPE a SYSTEM \"file:///etc/passwd\"><a/>",
      "<a><b></a>",
      "<a>&undeclared;</a>",
  };
  for (const char* text : refused) {
    SCOPED_TRACE(text);
    Recorder recorder;
    XmlStream stream(recorder);
    EXPECT_THROW(stream.Feed(text, true), WorkbookDamaged);
    EXPECT_EQ(recorder.events.find('x'), std::string::npos) << "no entity expanded";
  }
  const std::string text = "<r xmlns:p=\"urn:p\"><p:c a=\"1\">x&amp;y</p:c><d/></r>";
  Recorder whole;
  XmlStream(whole).Feed(text, true);
  EXPECT_EQ(whole.events, "<r><c a=1>x&y</c><d></d></r>");
  Recorder bytes;
  XmlStream stream(bytes);
  for (const char c : text) stream.Feed(std::string_view(&c, 1), false);
  stream.Feed(std::string_view(), true);
  EXPECT_EQ(bytes.events, whole.events);
}

struct DateCase {
  double serial;
  bool date1904;
  const char* code;
  const char* shown;
};

TEST(SheetDates, FormatsShowDatesAsTheirCodesSay) {
  const DateCase cases[] = {
      {43831, false, "dd.mm.yyyy", "01.01.2020"},
      {43831, false, "dd\\.mm\\.yy", "01.01.20"},
      {43831, false, "yyyy", "2020"},
      {43831, false, "mmm yyyy", "янв 2020"},
      {43831, false, "mmmm yyyy", "январь 2020"},
      {43831, false, "d mmmm yyyy", "1 января 2020"},
      {43831, false, "mmmmm", "я"},
      {43831, false, "ddd dd", "ср 01"},  // a Wednesday
      {43831, false, "dddd", "среда"},
      {43831, false, "[$-419]d\\ mmm\\ yyyy;@", "1 янв 2020"},
      {43831, false, "\"год \"yyyy", "год 2020"},
      // "/" stands for the desktop's date separator, "\/" for itself.
      {43831, false, "dd/mm/yyyy", "01.01.2020"},
      {43831, false, "dd\\/mm", "01/01"},
      {43831, false, "[$-F800]dddd\\,\\ mmmm\\ dd\\,\\ yyyy", "01.01.2020"},  // the locale's long date
      {43831, false, "B2yyyy", "01.01.2020"},  // another calendar
      {43831.75, false, "h:mm", "18:00"},
      {43831.75, false, "h:mm AM/PM", "6:00 PM"},
      {43831.5 + 1.0 / 86400 * 0.6, false, "hh:mm:ss", "12:00:01"},
      {43831.5 + 1.0 / 86400 * 0.25, false, "hh:mm:ss.00", "12:00:00.25"},
      {1.5, false, "[h]:mm:ss", "36:00:00"},
      {0.999999, false, "dd.mm.yyyy hh:mm", "01.01.1900 00:00"},  // rounded to the next day
      {59, false, "dd.mm.yyyy", "28.02.1900"},
      {60, false, "dd.mm.yyyy", "29.02.1900"},  // the day that never was
      {61, false, "dd.mm.yyyy", "01.03.1900"},
      {0, true, "dd.mm.yyyy", "01.01.1904"},
      {42369, true, "dd.mm.yyyy", "01.01.2020"},
      {2958465, false, "dd.mm.yyyy", "31.12.9999"},
  };
  for (const DateCase& c : cases) {
    SCOPED_TRACE(c.code);
    std::string text;
    ASSERT_TRUE(FormatDateSerial(c.serial, c.date1904, c.code, text));
    EXPECT_EQ(text, c.shown);
  }
  std::string text;
  EXPECT_FALSE(FormatDateSerial(-1, false, "dd.mm.yyyy", text));
  EXPECT_FALSE(FormatDateSerial(2958466, false, "dd.mm.yyyy", text));
}

TEST(SheetDates, WhichFormatsShowDates) {
  const char* const dates[] = {"dd\\.mm\\.yyyy", "yyyy", "[h]:mm", "mm:ss", "[$-F800]dddd", "[$-419]mmmm yyyy"};
  const char* const numbers[] = {"General", "0.00%", "#,##0.00\\ [$₽-419]", "0.0\"d\"", "0.00E+00",
                                 "[Red]0.00", "#,##0;[Red]-#,##0", "@"};
  for (const char* code : dates) EXPECT_TRUE(IsDateFormat(code)) << code;
  for (const char* code : numbers) EXPECT_FALSE(IsDateFormat(code)) << code;
  EXPECT_EQ(BuiltInDateFormat(14), "dd.mm.yyyy");
  EXPECT_EQ(BuiltInDateFormat(2), "");
}

}  // namespace
}  // namespace vega
