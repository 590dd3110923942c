/*
 * Runs the trend calculation over small tables and compares its report entries, forecast list and
 * named error cell with exact texts. Fixture builds the table and parameters, Run calls Calculate,
 * and Collect gathers what the sink receives, converted to UTF-8 so that it can be compared with
 * the literals here. One worked series, 2 4 5 4 5, supplies the expected texts that many tests
 * reuse, alone or twice in a row. Further tests call the steps directly: the fit, the column
 * cutting, the forecast CSV and the turning point test of the residuals.
 */
#include "core/calculate.h"

#include <cmath>
#include <gtest/gtest.h>
#include <optional>
#include <random>
#include <tuple>

#include "core/cp1251.h"
#include "core/csv_writer.h"
#include "core/forecast_csv.h"
#include "core/position_labels.h"
#include "core/errors.h"
#include "core/number_text.h"
#include "core/report.h"

namespace vega {
namespace {

using Texts = std::vector<std::string>;

class Collect : public CalculationSink {
 public:
  // The view is turned into a string of its own here, so the sink keeps nothing that points into
  // the calculation's buffer.
  void Entry(std::string_view entry) override { entries.push_back(Cp1251ToUtf8(entry)); }
  void SeriesCompleted(SeriesResult result) override {
    // The title is copied here before the next line moves it out of `result`; swapped, the two
    // lines would record an empty or unspecified title.
    completed.push_back(result.title);
    forecasts.push_back({std::move(result.title), std::move(result.forecast)});
  }
  Texts entries;
  Texts completed;  // the titles of the completed series
  std::vector<SeriesForecast> forecasts;
};

// A table shaped as the parameters dialog's OK leaves it, with the series
// given column by column; column 0 holds 1 ... n unless `times` is given.
struct Fixture {
  // The first series sets the number of rows, and the others are indexed without a check, so they
  // need at least as many values. Series c goes to column c + 1 and its values to rows 1 ... n,
  // since column 0 holds the labels and row 0 the titles. The shape is applied before the cells
  // are set.
  Fixture(const std::vector<Texts>& series, int leadPeriod = 2, Texts times = {}) {
    const int n = static_cast<int>(series.front().size());
    parameters.SetDataRows(n);
    parameters.SetSeriesCount(static_cast<int>(series.size()));
    parameters.SetLeadPeriod(leadPeriod);
    table.ApplyShape(n, static_cast<int>(series.size()));
    for (size_t c = 0; c < series.size(); ++c) {
      for (int r = 1; r <= n; ++r) table.SetCell(static_cast<int>(c) + 1, r, series[c][static_cast<size_t>(r - 1)]);
    }
    for (size_t r = 0; r < times.size(); ++r) table.SetCell(0, static_cast<int>(r) + 1, times[r]);
  }

  // Runs the calculation; false when it failed, `failedCell` then naming
  // the cell the error names.
  bool Run() {
    // Only CalculationError counts as a failed run; another exception leaves Run and fails the
    // test. What the sink and the list received before the error stays in them, which the tests of
    // partial results rely on.
    try {
      Calculate(table, parameters, decimal, sink, listed ? &list : nullptr);
      return true;
    } catch (const CalculationError& error) {
      failedCell = error.Cell();
      return false;
    }
  }

  DataTable table;
  TableParameters parameters;
  char decimal = '.';
  bool listed = true;
  Collect sink;
  Texts list;
  std::optional<FailedCell> failedCell;
};

// A cell as the error names it, for comparisons: column, row, text.
using CellKey = std::optional<std::tuple<int, int, std::string>>;
// A tuple brings its own comparison, so a whole cell is checked in one EXPECT_EQ. No cell stays
// nullopt and differs from a cell with an empty text.
CellKey KeyOf(const std::optional<FailedCell>& cell) {
  if (!cell) return std::nullopt;
  return std::make_tuple(cell->column, cell->row, cell->text);
}

// The closing entry of each series ends in this rule, so its length is part of the expected text.
const std::string kRule(204, '-');

// A row's entry as the calculation appends it to its buffer.
std::string EntryOf(const ResidualRow& row, char decimal) {
  std::string entry;
  report::AppendResidualRowEntry(entry, row, decimal);
  return entry;
}
std::string EntryOf(const ForecastRow& row, char decimal) {
  std::string entry;
  report::AppendForecastRowEntry(entry, row, decimal);
  return entry;
}

// Searching backwards from position 0 can match only at the start, so the rest of the text is not
// scanned.
bool StartsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

// The first entry that starts with `prefix`, "" when there is none.
std::string EntryStartingWith(const Texts& entries, const std::string& prefix) {
  for (const std::string& entry : entries) {
    if (StartsWith(entry, prefix)) return entry;
  }
  return {};
}

// The entries of one series for 2 4 5 4 5 with two forecasts. The means are 3 and 4, the sum of
// (t-3)(Y-4) is 6 and that of (t-3)^2 is 10, so a1 = 0.6 and a0 = 4 - 0.6*3 = 2.2. The digits
// after these show values kept as float. Column texts are cut, not rounded: the lower bound
// 4.67750310897827 appears in 13 characters as 4.67750310897.
const Texts kWorkedSeries = {
    "\n   Прогнозные значения по Y1",
    "   Tcp= 3",
    "   Ycp= 4",
    "   a1= 0.600000023841858",
    "   a0= 2.19999980926514",
    "   Yp(t)= 2.19999980926514+0.600000023841858*t \n",
    "   t\tY(t)\t          (t-tcp)^2\t(t-tcp)(Yt-Ycp)\tYp(t)\t\tE(t)\t\tE(t)^2\t\t(Yt-Ycp)\n",
    "   1\t2.000000000    4\t\t4.00000000000    2.79999971389    -0.7999997138      0.6399995684623      "
    "-2.000000000000",
    "   2\t4.000000000    1\t\t0.00000000000    3.39999985694    0.60000014305      0.3600001633167      "
    "0.0000000000000",
    "   3\t5.000000000    0\t\t0.00000000000    4.00000000000    1.00000000000      1.0000000000000      "
    "1.0000000000000",
    "   4\t4.000000000    1\t\t0.00000000000    4.59999990463    -0.5999999046      0.3599998950958      "
    "0.0000000000000",
    "   5\t5.000000000    4\t\t2.00000000000    5.19999980926    -0.1999998092      0.0399999246001      "
    "1.0000000000000",
    "\n   Сумма поворотных точек P=0, следовательно уровни ряда остатков следует считать неслучайными",
    "\n\tt\tk\tYp(t)\t\tНижняя граница\tВерхняя граница\n",
    "\t6\t1\t5.80000019073       4.67750310897       6.92249727249",
    "\t7\t2\t6.40000009536       5.10385227203       7.69614791870",
    "\n   Коэффициент t-Стьюдента: 1.449\n" + kRule,
};

// Five fitted values and then two forecasts, one line for each position. Unlike the report's
// columns, these texts are not cut to a width.
const Texts kWorkedList = {"2.79999971389771", "3.39999985694885", "4", "4.59999990463257",
                           "5.19999980926514", "5.80000019073486", "6.40000009536743"};

const Texts kWorkedValues = {"2", "4", "5", "4", "5"};

// The method's title comes once for a calculation, not once for each series, so it is added here
// and is not part of kWorkedSeries. It shifts the indexes of the series' entries by one.
Texts WithTitle(const Texts& entries) {
  Texts all = {"   Метод экстраполяции трендов"};
  all.insert(all.end(), entries.begin(), entries.end());
  return all;
}

TEST(Calculation, WorkedExampleEntryByEntry) {
  Fixture f({kWorkedValues});
  ASSERT_TRUE(f.Run());
  EXPECT_EQ(f.sink.entries, WithTitle(kWorkedSeries));
  EXPECT_EQ(f.list, kWorkedList);
}

// Follows the same example through FitTrend and ForecastSeries, where the numbers can be seen
// before the columns cut them.
TEST(Calculation, WorkedExampleValues) {
  Fixture f({kWorkedValues});
  TrendFit fit = FitTrend(f.table, 1, 5, '.');
  EXPECT_EQ(fit.sumTT, 10);
  EXPECT_EQ(fit.sumTY, 6);
  EXPECT_EQ(fit.a1, 0.6f);
  // The squared residuals add up to 0.64 + 0.36 + 1 + 0.36 + 0.04 = 2.4, and s is the square root
  // of 2.4 / 4, about 0.7746.
  EXPECT_EQ(FormatGeneral(fit.sumE2, '.'), "2.39999955147505");
  EXPECT_EQ(FormatGeneral(fit.s, '.'), "0.774596596861077");
  // There are n + 1 residuals: a 0 follows the five real ones, and the turning point test compares
  // the last residual with it.
  const Texts residuals = {"-0.799999713897705", "0.600000143051147", "1", "-0.599999904632568",
                           "-0.199999809265137", "0"};
  Texts texts;
  for (float e : fit.residuals) texts.push_back(FormatGeneral(e, '.'));
  EXPECT_EQ(texts, residuals);
  const std::vector<ForecastRow> rows = ForecastSeries(fit, 5, 2);
  ASSERT_EQ(rows.size(), 2u);
  // The half width is s times the square root of 1 + 1/n + (t - 3)^2 / 10. At t = 6 that is 0.7746
  // * sqrt(2.1) = 1.1225, at t = 7 it is 0.7746 * sqrt(2.8) = 1.2961; the bounds lie that far
  // below and above yp.
  const Texts forecast = {FormatGeneral(rows[0].yp, '.'),        FormatGeneral(rows[0].halfWidth, '.'),
                          FormatGeneral(rows[0].lower, '.'),     FormatGeneral(rows[0].upper, '.'),
                          FormatGeneral(rows[1].yp, '.'),        FormatGeneral(rows[1].halfWidth, '.'),
                          FormatGeneral(rows[1].lower, '.'),     FormatGeneral(rows[1].upper, '.')};
  EXPECT_EQ(forecast, (Texts{"5.80000019073486", "1.12249708175659", "4.67750310897827", "6.92249727249146",
                             "6.40000009536743", "1.29614806175232", "5.10385227203369", "7.69614791870117"}));
  EXPECT_EQ((std::pair{rows[1].t, rows[1].k}), (std::pair{7, 2}));
  EXPECT_EQ(FormatGeneral(StudentCoefficient(fit, 5), '.'), "1.44913768768311");
  // The coefficient is the root belonging to the first forecast, sqrt(1 + 0.2 + 0.9), and is
  // compared as a float without tolerance.
  EXPECT_EQ(StudentCoefficient(fit, 5), static_cast<float>(std::sqrt(2.1)));
}

// With no list to fill, the entries must be the same as with one. The second series fails at its
// empty third cell, yet its title is already in the report; only a series that ran to its end
// counts as completed.
TEST(Calculation, WithoutTheListTheReportStays) {
  Fixture f({kWorkedValues, {"1", "2", "", "4", "5"}});
  f.listed = false;
  EXPECT_FALSE(f.Run());
  Texts expected = WithTitle(kWorkedSeries);
  expected.push_back("\n   Прогнозные значения по Y2");
  EXPECT_EQ(f.sink.entries, expected);
  EXPECT_EQ(f.sink.completed, Texts{"Y1"});
}

TEST(Calculation, DecimalCommaInCellsAndReport) {
  Fixture f({{"2,6", "4", "5", "4", "5"}});
  f.decimal = ',';
  ASSERT_TRUE(f.Run());
  // The mean is 20.6 / 5 = 4.12, shown with the digits of the nearest float.
  EXPECT_EQ(EntryStartingWith(f.sink.entries, "   Ycp= "), "   Ycp= 4,11999988555908");
  EXPECT_NE(EntryStartingWith(f.sink.entries, "   1\t2,599999904    4\t\t"), "");
}

TEST(Calculation, TwoSeriesFollowEachOther) {
  Fixture f({kWorkedValues, kWorkedValues});
  ASSERT_TRUE(f.Run());
  // One title and two blocks of entries; the list has 2 * (5 + 2) = 14 lines, so the second
  // series' part starts at index 7.
  ASSERT_EQ(f.sink.entries.size(), 1 + 2 * kWorkedSeries.size());
  EXPECT_EQ(f.sink.entries[kWorkedSeries.size() + 1], "\n   Прогнозные значения по Y2");
  ASSERT_EQ(f.list.size(), 14u);
  EXPECT_EQ(Texts(f.list.begin() + 7, f.list.end()), kWorkedList);
}

// Column 0 holds labels, so a table of one column has no series. That is not an error: the run
// ends normally after the title.
TEST(Calculation, ATableWithoutSeriesGivesTheTitleAlone) {
  DataTable table;
  table.SetColCount(1);
  TableParameters parameters;
  Collect sink;
  Texts list;
  Calculate(table, parameters, '.', sink, &list);
  EXPECT_EQ(sink.entries, WithTitle({}));
  EXPECT_TRUE(list.empty());
}

TEST(Calculation, AnErrorKeepsEverythingBefore) {
  Fixture f({kWorkedValues, {"1", "2", "", "4", "5"}});
  EXPECT_FALSE(f.Run());
  Texts expected = WithTitle(kWorkedSeries);
  expected.push_back("\n   Прогнозные значения по Y2");
  EXPECT_EQ(f.sink.entries, expected);
  // The failing series adds nothing to the list, although its title entry is already in the
  // report.
  EXPECT_EQ(f.list, kWorkedList);
}

TEST(Calculation, ColumnZeroHoldsLabels) {
  // The time of data row i is i: whatever column 0 holds, the report and the
  // list are those of the table numbered 1 ... n, bit for bit.
  const Texts labels[] = {
      {"2012", "2013", "2014", "2015", "2016"},      {"2012 Q1", "2012 Q2", "2012 Q3", "2012 Q4", "2013 Q1"},
      {"", "", "", "", ""},                          {"1", "1", "1", "1", "1"},
      {"x", "1e5000", "-", "0.1", "январь"},         {"5", "4", "3", "2", "1"},
  };
  for (const Texts& times : labels) {
    SCOPED_TRACE(times.front());
    Fixture f({kWorkedValues, kWorkedValues}, 2, times);
    ASSERT_TRUE(f.Run());
    Texts expected = kWorkedSeries;
    expected.insert(expected.end(), kWorkedSeries.begin(), kWorkedSeries.end());
    // The index has no + 1 here because WithTitle puts the method's title in front only on the
    // next line.
    expected[static_cast<size_t>(kWorkedSeries.size())] = "\n   Прогнозные значения по Y2";
    EXPECT_EQ(f.sink.entries, WithTitle(expected));
    Texts list = kWorkedList;
    list.insert(list.end(), kWorkedList.begin(), kWorkedList.end());
    EXPECT_EQ(f.list, list);
  }
}

// Each series is also run in a table of its own, and the joined results must equal those of the
// big table. This shows that no series' values, entries or list lines leak into another's.
TEST(Calculation, ManySeriesGiveWhatEachGivesAlone) {
  // Series of different values; the ninth and the eleventh fail. The sink
  // sees the series in order up to the first failing one and its entries up
  // to its failing step, and nothing after.
  std::vector<Texts> series;
  // The remainder depends on the row and the series, and the decimals are the series' number, so
  // results ascribed to the wrong series would show up as different texts.
  for (int s = 1; s <= 12; ++s) {
    Texts values;
    for (int r = 1; r <= 40; ++r) values.push_back(std::to_string((r * s * 7919) % 1013) + "." + std::to_string(s));
    series.push_back(values);
  }
  // Index 8 is the ninth series and index 20 its row 21. The bad cell at row 31 of the same series
  // and the one at row 4 of the eleventh must not be the ones reported, although the latter stands
  // in an earlier row.
  series[8][20] = "";
  series[10][3] = "x";
  series[8][30] = "x";
  Fixture all(series, 5);
  EXPECT_FALSE(all.Run());
  // The first cell that failed: the first failing series' first such row.
  EXPECT_EQ(KeyOf(all.failedCell), CellKey(std::make_tuple(9, 21, std::string())));

  Texts entries = WithTitle({});
  Texts list;
  // The loop includes the ninth series, since its entries up to the failure belong to the expected
  // report; its own list is empty. Later series are left out because nothing of them may reach the
  // sink.
  for (size_t s = 0; s < 9; ++s) {
    Fixture alone({series[s]}, 5);
    EXPECT_EQ(alone.Run(), s < 8);
    // A table of one series titles it Y1.
    alone.sink.entries[1] = "\n   Прогнозные значения по Y" + std::to_string(s + 1);
    // Skips the method's title, which the run of each single series writes again.
    entries.insert(entries.end(), alone.sink.entries.begin() + 1, alone.sink.entries.end());
    list.insert(list.end(), alone.list.begin(), alone.list.end());
  }
  EXPECT_EQ(all.sink.entries, entries);
  EXPECT_EQ(all.list, list);
  EXPECT_EQ(all.sink.completed, (Texts{"Y1", "Y2", "Y3", "Y4", "Y5", "Y6", "Y7", "Y8"}));
}

TEST(Calculation, UnusableInputFails) {
  // The error names the first cell that is not a number, in series order
  // and then row order; a failure of the arithmetic names none.
  struct Case {
    const char* name;
    std::vector<Texts> series;
    int dataRows;  // 0: as many as the table has
    CellKey cell;
  };
  const auto cell = [](int column, int row, const char* text) {
    return CellKey(std::make_tuple(column, row, std::string(text)));
  };
  // 1e4000 can be read as an extended number and 1e39 is beyond a float only, so these rows fail
  // in the arithmetic and name no cell. A text that cannot be read, such as 1e5000 or one with the
  // other decimal separator, is named with its column, row and content.
  const Case cases[] = {
      {"emptyCell", {{"1", "", "3"}}, 0, cell(1, 2, "")},
      {"letters", {{"1", "x", "3"}}, 0, cell(1, 2, "x")},
      {"firstOfTwoInASeries", {{"1", "2", "a", "b"}}, 0, cell(1, 3, "a")},
      {"laterRowOfAnEarlierSeries", {{"1", "2", "3", ""}, {"", "2", "3", "4"}}, 0, cell(1, 4, "")},
      {"otherSeparator", {{"1", "2,5", "3"}}, 0, cell(1, 2, "2,5")},
      // Beyond the extended range: the text cannot be read as a number.
      {"beyondExtended", {{"1", "1e5000", "3"}}, 0, cell(1, 2, "1e5000")},
      {"extendedOverflow", {{"1e4000", "1e4000", "-1e4000"}}, 0, std::nullopt},
      {"singleRow", {{"7"}}, 0, std::nullopt},
      {"singleRowOfTwoDataRows", {{"7"}}, 2, std::nullopt},
      {"singleOverflow", {{"1e39", "2", "3"}}, 0, std::nullopt},
      {"oneDataRowParameter", {{"1", "2", "3"}}, 1, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f(c.series, 2);
    // Set after the fixture is built, so that the parameter changes while the table keeps its own
    // rows.
    if (c.dataRows != 0) f.parameters.SetDataRows(c.dataRows);
    EXPECT_FALSE(f.Run());
    // In each case the first series is the one that fails, so no list lines can have been written.
    EXPECT_TRUE(f.list.empty());
    EXPECT_EQ(KeyOf(f.failedCell), c.cell);
  }
}

TEST(Calculation, ReportColumnsAreCut) {
  Fixture f({{"12.5", "-3", "123456.5", "2.6", "5"}});
  ASSERT_TRUE(f.Run());
  const Texts& e = f.sink.entries;
  // Entry 0 is the method's title and 1 to 7 come before the rows, so data row i is entry 7 + i.
  // The fourth value shows cutting: 2.6 as a float is 2.5999999046, and 11 characters keep
  // 2.599999904, where rounding would end in 905.
  EXPECT_TRUE(StartsWith(e[8], "   1\t12.50000000    "));
  EXPECT_TRUE(StartsWith(e[10], "   3\t123456.5000    "));
  EXPECT_TRUE(StartsWith(e[11], "   4\t2.599999904    "));
  // The 13-character columns: a negative value gives one character to its sign.
  ResidualRow row;
  row.position = 1;
  row.ty = 123456.5f;
  row.e = -12.5f;
  EXPECT_EQ(EntryOf(row, '.'),
            "   1\t0.000000000    0\t\t123456.500000    0.00000000000    -12.500000000      0.0000000000000      "
            "0.0000000000000");
}

// Which number text a column holds.
enum class Pattern { kFixed16, kFixed0, kGeneral };

// Gives the whole text of a number, before a width is applied. The return after the switch is for
// a value outside the enumeration.
std::string PatternText(Pattern pattern, long double value, char decimal) {
  switch (pattern) {
    case Pattern::kFixed16:
      return FormatFixed16(value, decimal);
    case Pattern::kFixed0:
      return FormatFixed0(value, decimal);
    case Pattern::kGeneral:
      return FormatGeneral(value, decimal);
  }
  return {};
}

// Pins the rule of FitColumn: a text that is too long is cut as long as only decimals go,
// otherwise the number is written with an exponent and as many digits as the width allows.
// 316227.77 in five characters becomes 3.2E5, since the cut 31622 would read as a number ten times
// smaller.
TEST(Report, ColumnsNeverCutAwayTheMagnitude) {
  struct Row {
    const char* name;
    Pattern pattern;
    long double value;
    size_t width;
    char decimal;
    const char* text;
  };
  // Rounding can carry: 999999999999000 in 13 characters becomes 1E15. The row
  // halfOnTheEighteenDigits shows two roundings: 18 digits first make 1.94327748425 of
  // 1.943277484249999998976, and the half then goes up to 1.9432774843.
  const Row rows[] = {
      // Whole when it fits; cut when only decimals are lost.
      {"coefficientFits", Pattern::kGeneral, 1.5L, 5, '.', "1.5"},
      {"coefficientCut", Pattern::kGeneral, 1.44913768768311L, 5, '.', "1.449"},
      {"smallY", Pattern::kFixed16, 12.5L, 11, '.', "12.50000000"},
      {"smallYComma", Pattern::kFixed16, 12.5L, 11, ',', "12,50000000"},
      {"negativeDY", Pattern::kFixed16, -406352035840, 15, '.', "-406352035840.0"},
      {"integerPartFillsTheWidth", Pattern::kFixed16, 12345678901, 11, ',', "12345678901"},
      {"negativeIntegerPartFillsTheWidth", Pattern::kFixed16, -1234567890, 11, '.', "-1234567890"},
      {"tinyLosesOnlyDecimals", Pattern::kFixed16, -1.5e-7L, 11, '.', "-0.00000015"},
      {"positionFits", Pattern::kFixed0, 123456789, 9, '.', "123456789"},
      // Cutting would drop integer digits or the exponent: scientific notation.
      {"coefficient", Pattern::kGeneral, 316227.766016838L, 5, '.', "3.2E5"},
      {"coefficientComma", Pattern::kGeneral, 316227.766016838L, 5, ',', "3,2E5"},
      {"coefficientWithExponent", Pattern::kGeneral, 0.0000123456789L, 5, '.', "1E-5"},
      {"largeY", Pattern::kFixed16, 3657163079612.5L, 11, '.', "3.657163E12"},
      {"largeYComma", Pattern::kFixed16, 3657163079612.5L, 11, ',', "3,657163E12"},
      {"integerPartOneTooLong", Pattern::kFixed16, 123456789012, 11, '.', "1.234568E11"},
      {"negativeTY", Pattern::kFixed16, -6501623654912, 13, '.', "-6.5016237E12"},
      {"negativeTYComma", Pattern::kFixed16, -6501623654912, 13, ',', "-6,5016237E12"},
      {"squaredResidual", Pattern::kFixed16, 5.98207285374780e28L, 15, '.', "5.9820728537E28"},
      {"forecast", Pattern::kFixed16, 244582767919100, 13, '.', "2.44582768E14"},
      {"generalTextTooLong", Pattern::kFixed16, -1.5e20L, 5, '.', "-2E20"},
      {"position", Pattern::kFixed0, 1234567890, 9, '.', "1.23457E9"},
      {"negativeWhole", Pattern::kFixed0, -123456789, 8, ',', "-1,235E8"},
      {"carryIntoNewDigit", Pattern::kFixed16, 999999999999000, 13, '.', "1E15"},
      {"halfOnTheEighteenDigits", Pattern::kFixed16, 1943277484249999998976.0L, 15, '.', "1.9432774843E21"},
      // Not even one digit fits: cut after all.
      {"nothingFits", Pattern::kGeneral, 3.25e4000L, 3, '.', "3.2"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(report::FitColumn(PatternText(row.pattern, row.value, row.decimal), row.value, row.width, row.decimal),
              row.text);
  }
}

// The rows write most numbers straight to their column width; that text
// must be the column rule's text of the whole pattern.
TEST(Calculation, DirectColumnTextsAreTheColumnRulesTexts) {
  // The fixed seed draws the same sequence of random numbers on each run, so a failure can be
  // repeated; the trace gives the value in hexadecimal, which loses no bits.
  std::mt19937_64 random(1216);
  std::uniform_real_distribution<double> exponent(-7, 19);
  int direct = 0;
  // The counter mixes the cases: negative values, whole ones, ones rounded and moved by a half,
  // both patterns and both separators. Widths run from 5 to 15.
  for (int i = 0; i < 300000; ++i) {
    auto value = static_cast<float>(std::pow(10.0, exponent(random)) * (1 + static_cast<double>(random() % 1000) / 997));
    if (i % 2 == 0) value = -value;
    if (i % 7 == 0) value = std::round(value);
    if (i % 11 == 0) value = std::round(value) + 0.5f;
    const size_t width = 5 + random() % 11;
    const bool fixed16 = i % 3 != 0;
    const char decimal = i % 5 == 0 ? ',' : '.';
    char text[kNumberTextCapacity];
    const size_t length = FormatFixedPrefix(value, fixed16 ? 16 : 0, width, decimal, text);
    // A length of 0 means that no direct text was written, so there is nothing to compare for this
    // value.
    if (length == 0) continue;
    ++direct;
    SCOPED_TRACE(testing::Message() << std::hexfloat << value << " width " << width);
    ASSERT_EQ(std::string(text, length),
              report::FitColumn(PatternText(fixed16 ? Pattern::kFixed16 : Pattern::kFixed0, value, decimal), value,
                                width, decimal));
  }
  // Keeps the test from passing idly: if the direct way gave up too often, the comparisons above
  // would hardly run.
  EXPECT_GT(direct, 100000);
}

// Numbers too long for their columns must show their exponent in complete row entries too, not
// only in FitColumn. The last column still fits: -406352035840.0 has just 15 characters.
TEST(Calculation, LargeValuesKeepTheirMagnitudeInEveryColumn) {
  ResidualRow row;
  row.position = 7;
  row.y = 3657163079612.5f;
  row.tt = 2.25e9f;
  row.ty = -6501623654912.f;
  row.yp = 244582767919100.f;
  row.e = -1.5e20f;
  row.e2 = 5.98207285374780e28f;
  row.dy = -406352035840.f;
  EXPECT_EQ(EntryOf(row, '.'),
            "   7\t3.657163E12    2.25E9\t\t-6.5016237E12    2.44582768E14    -1.5E20      5.9820728537E28      "
            "-406352035840.0");
  ForecastRow forecast;
  forecast.t = 8;
  forecast.k = 1;
  // The nearest float is 999999986991104, hence 9,99999987E14 below and not the 1E15 that the
  // extended value gives.
  forecast.yp = 999999999999000.f;
  forecast.lower = -3657163079612.5f;
  forecast.upper = 12.5f;
  EXPECT_EQ(EntryOf(forecast, ','), "\t8\t1\t9,99999987E14       -3,6571631E12       12,5000000000");
}

TEST(Report, StudentCoefficientKeepsItsMagnitude) {
  // Five characters: 316227.77 was once printed as "31622".
  EXPECT_EQ(Cp1251ToUtf8(report::ClosingEntry(316227.77f, '.')), "\n   Коэффициент t-Стьюдента: 3.2E5\n" + kRule);
  EXPECT_EQ(Cp1251ToUtf8(report::ClosingEntry(423.54f, ',')), "\n   Коэффициент t-Стьюдента: 423,5\n" + kRule);
}

TEST(ForecastCsv, EveryPositionOfEverySeriesWithLabelsAndBoundsAfterN) {
  // The worked example twice, the second series titled with a ";" that the
  // decimal comma's field separator makes quoted; its years continue past
  // the table.
  Fixture f({kWorkedValues, kWorkedValues}, 2, {"2011", "2012", "2013", "2014", "2015"});
  f.decimal = ',';
  // Row 0 holds the titles, so this names the second series. The table's texts are in
  // Windows-1251, while the CSV bytes compared below are UTF-8.
  f.table.SetCell(2, 0, Utf8ToCp1251("Спрос; шт."));
  ASSERT_TRUE(f.Run());
  const std::string bytes =
      CsvFileBytes(ForecastRecords(f.sink.forecasts, f.list, PositionLabels(f.table, 7), f.decimal), f.decimal);
  // Numbers with a decimal comma are quoted, for an import that splits at
  // commas too.
  const std::string series =
      "1;2011;\"2,79999971389771\";;\r\n"
      "2;2012;\"3,39999985694885\";;\r\n"
      "3;2013;4;;\r\n"
      "4;2014;\"4,59999990463257\";;\r\n"
      "5;2015;\"5,19999980926514\";;\r\n"
      "6;2016;\"5,80000019073486\";\"4,67750310897827\";\"6,92249727249146\"\r\n"
      "7;2017;\"6,40000009536743\";\"5,10385227203369\";\"7,69614791870117\"\r\n";
  // Puts the title field in front of each record, so that one block of expected lines serves both
  // series. The block has to end in a line feed: otherwise find returns npos, npos + 1 wraps to 0
  // and the loop starts over without end.
  const auto withTitle = [&series](const std::string& title) {
    std::string records;
    for (size_t start = 0; start < series.size();) {
      const size_t end = series.find('\n', start) + 1;
      records += title + series.substr(start, end - start);
      start = end;
    }
    return records;
  };
  EXPECT_EQ(bytes, "\xEF\xBB\xBFРяд;t;Метка;Yp(t);Нижняя граница;Верхняя граница\r\n" + withTitle("Y1;") +
                       withTitle("\"Спрос; шт.\";"));
}

// No completed series is a valid input and still gives a file with its header. With a decimal
// point the fields are separated by commas.
TEST(ForecastCsv, OnlyTheHeaderWithoutCompletedSeries) {
  EXPECT_EQ(CsvFileBytes(ForecastRecords({}, {}, {}, '.'), '.'),
            "\xEF\xBB\xBFРяд,t,Метка,Yp(t),Нижняя граница,Верхняя граница\r\n");
}

TEST(Calculation, NegativeSlopeWithYearsInColumnZero) {
  // Column 0 holds 2011 ... 2015: the means, the sums and the fitted values
  // all take the positions 1 ... 5.
  Fixture f({{"10", "8", "6", "4", "2"}}, 1, {"2011", "2012", "2013", "2014", "2015"});
  ASSERT_TRUE(f.Run());
  EXPECT_EQ(EntryStartingWith(f.sink.entries, "   Tcp= "), "   Tcp= 3");
  EXPECT_EQ(EntryStartingWith(f.sink.entries, "   a1= "), "   a1= -2");
  EXPECT_EQ(EntryStartingWith(f.sink.entries, "   a0= "), "   a0= 12");
  EXPECT_EQ(EntryStartingWith(f.sink.entries, "   Yp(t)= "), "   Yp(t)= 12+-2*t \n");
  EXPECT_EQ(f.list, (Texts{"10", "8", "6", "4", "2", "0"}));
}

TEST(Calculation, RowsParameterDiffersFromTheTable) {
  // N = 7 with n = 5: forecasts start after N, the list has N + L lines, the
  // residual table keeps its five rows.
  Fixture f({kWorkedValues});
  // Changes only the parameter N; the list then has 7 + 2 = 9 lines. The report keeps its 18
  // entries, as its five residual rows and two forecast rows do not depend on N.
  f.parameters.SetDataRows(7);
  f.table.ApplyShape(5, 1);
  ASSERT_TRUE(f.Run());
  EXPECT_EQ(f.list.size(), 9u);
  EXPECT_EQ(f.sink.entries.size(), 18u);
  // The first forecast row is t = N + 1 = 8, k = 1.
  EXPECT_NE(EntryStartingWith(f.sink.entries, "\t8\t1\t"), "");
}

// A direction is 1 where a residual is greater than the next one and 0 otherwise, so equal
// neighbours give 0. Changes are counted along the directions with a closing 0 after the last: 0 1
// 0 1 1 has three changes inside and a fourth at the end. p is that count less 2, and the
// residuals are random when p exceeds the threshold for n.
TEST(TurningPoints, CountsChangesOfDirection) {
  struct Case {
    const char* name;
    std::vector<float> residuals;
    std::vector<int> directions;
    int changes;
    bool random;
  };
  const Case cases[] = {
      {"workedExample", {-0.8f, 0.6f, 1.0f, -0.6f, -0.2f}, {0, 0, 1, 0, 0}, 2, false},
      {"alternatingFromAbove", {1, -1, 1, -1, 1}, {1, 0, 1, 0, 1}, 5, true},
      {"alternatingFromBelow", {-1, 1, -1, 1, -1}, {0, 1, 0, 1, 0}, 4, true},
      {"risingNegative", {-5, -4, -3, -2, -1}, {0, 0, 0, 0, 0}, 0, false},
      {"equalNeighbours", {2, 2, 1, 1, 0.5f}, {0, 1, 0, 1, 1}, 4, true},
      {"twoRandom", {-1, 1}, {0, 1}, 2, true},
      {"twoNotRandom", {-2, -1}, {0, 0}, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TrendFit fit;
    fit.n = static_cast<int>(c.residuals.size());
    fit.residuals = c.residuals;
    // The directions need a value after the last residual, and FitTrend leaves a 0 there. Without
    // it a hand-made fit would not have the n + 1 residuals of a real one.
    fit.residuals.push_back(0);
    const TurningPointResult r = TestTurningPoints(fit);
    EXPECT_EQ(r.directions, c.directions);
    EXPECT_EQ(r.changes, c.changes);
    EXPECT_EQ(r.p, c.changes - 2);
    EXPECT_EQ(r.isRandom, c.random);
  }
}

TEST(Report, TurningPointEntryWordsTheVerdict) {
  // Only p and the verdict are set: the entry words what the result says and does not work it out
  // again from the directions.
  TurningPointResult result;
  result.p = 3;
  result.isRandom = true;
  const std::string prefix = "\n   Сумма поворотных точек P=3, следовательно уровни ряда остатков следует считать ";
  // The first letter of the random verdict is a Latin "c".
  EXPECT_EQ(Cp1251ToUtf8(report::TurningPointEntry(result)), prefix + "cлучайными");
  result.isRandom = false;
  EXPECT_EQ(Cp1251ToUtf8(report::TurningPointEntry(result)), prefix + "неслучайными");
}

TEST(TurningPoints, ThresholdsAndTheSmallestRandomCount) {
  struct Row {
    int n;
    double threshold;
    int smallestRandom;
  };
  // The thresholds match 2(n - 2)/3 - 2*sqrt((16n - 29)/90). For n = 10 that is 5.333 - 2.413 =
  // 2.920, so 3 is the smallest random count. The table gives three decimals, hence the tolerance.
  const Row rows[] = {{2, -0.365, 0}, {3, -0.252, 0}, {4, 0.086, 1},  {5, 0.494, 1},    {6, 0.941, 1},
                      {7, 1.413, 2},  {8, 1.902, 2},  {9, 2.406, 3},  {10, 2.920, 3},   {20, 8.404, 9},
                      {30, 14.190, 15}, {49, 25.541, 26}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.n);
    const long double t = TurningPointThreshold(row.n);
    EXPECT_NEAR(static_cast<double>(t), row.threshold, 0.0006);
    // Both sides of the limit are checked: this count lies above the threshold and the next
    // smaller one does not.
    EXPECT_TRUE(row.smallestRandom > t);
    EXPECT_FALSE(row.smallestRandom - 1 > t);
  }
  // With one residual the value under the root would be -13/90, so there is no threshold to
  // return.
  EXPECT_THROW(TurningPointThreshold(1), Error);
}

}  // namespace
}  // namespace vega
