#ifndef CORE_PRINT_LAYOUT_H
#define CORE_PRINT_LAYOUT_H

#include <string_view>
#include <vector>

// The printed work, told apart from how it is drawn: which part of the
// table, of each series' report lines, its chart and its analysis stands on
// which page, and where on it. Sizes are in whatever unit the caller
// measured them in (the device's pixels); every line of text is one line high.
namespace vega::print {

// The page: A4 landscape with margins of 15 mm on every side.
inline constexpr double kPageWidthMm = 297;
inline constexpr double kPageHeightMm = 210;
inline constexpr double kMarginMm = 15;

// The header's texts (UTF-8): the current file's name, or the name a table
// gets before it is first saved; the page's number and the count, as a
// pattern of %1 and %2.
inline constexpr const char* kUntitledName = "Таблица1";
inline constexpr const char* kPageNumberPattern = "Страница %1 из %2";

// Data columns first ... last (from 1) of the table, printed beside column t.
struct ColumnGroup {
  int first = 0;
  int last = 0;
  bool operator==(const ColumnGroup& other) const { return first == other.first && last == other.last; }
};

// A wide table split into groups of columns: each group holds as many data
// columns, in order, as fit in `available` beside column 0, and at least one.
// `widths` holds every column's width, column 0 first.
std::vector<ColumnGroup> ColumnGroups(const std::vector<double>& widths, double available);
// The columns a group prints: 0, then its own.
std::vector<int> PrintedColumns(const ColumnGroup& group);

enum class PieceKind {
  kTable,     // `index` the column group, `first` its first data row, `count` rows under the header row
  kReport,    // `index` the series, lines `first` ... of its report
  kChart,     // `index` the series
  kAnalysis,  // `index` the series, lines `first` ... of its analysis
};

struct Piece {
  PieceKind kind = PieceKind::kTable;
  int index = 0;
  int first = 0;
  int count = 0;
  double top = 0;  // from the top of the page's body
  double height = 0;
  bool operator==(const Piece& other) const {
    return kind == other.kind && index == other.index && first == other.first && count == other.count &&
           top == other.top && height == other.height;
  }
};

using Page = std::vector<Piece>;

// What the pages are made of, measured.
struct WorkMeasures {
  double bodyHeight = 0;      // of a page, under its header
  double rowHeight = 0;       // a table row, the header row included
  int dataRows = 0;           // of the table, under its header row
  int columnGroups = 0;
  double lineHeight = 0;      // a line of a report or an analysis
  double chartHeight = 0;
  double gap = 0;             // between two pieces
  // Per series of the last calculation: its report lines, and its analysis
  // lines (0 when it has none).
  std::vector<int> reportLines;
  std::vector<int> analysisLines;
};

// The pages, in order. The table comes first, group after group, each part
// of it under the header row again; each series then starts a page of its
// own with its report, and its chart follows on that page when it fits
// there whole (a chart is never cut), its analysis after it. A page always
// takes at least one row or line, however small the body. Before any
// calculation the work is the table alone.
std::vector<Page> LayOut(const WorkMeasures& measures);

// The report's closing rule, printed as a line across the text.
bool IsRuleLine(std::string_view line);

}  // namespace vega::print

#endif
