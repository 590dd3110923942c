/*
 * Decides where the parts of a printed document go: a wide table is cut into groups of columns by
 * width, and the pieces are then stacked page by page by height. LayOut knows the groups only by
 * their number in WorkMeasures. It drives one PageFiller, which writes straight into LayOut's own
 * page vector and remembers where the last piece ended, so a page has to be opened before anything
 * is put.
 */
#include "core/print_layout.h"

#include <algorithm>

#include "core/report.h"

namespace vega::print {

std::vector<ColumnGroup> ColumnGroups(const std::vector<double>& widths, double available) {
  std::vector<ColumnGroup> groups;
  if (widths.size() < 2) return groups;
  const double room = available - widths[0];
  double used = 0;
  for (int column = 1; column < static_cast<int>(widths.size()); ++column) {
    const double width = widths[static_cast<size_t>(column)];
    // The first test opens a group before `back()` is ever used, and a column wider than the room
    // still gets a group of its own. With widths 50, 40, 40, 40 and 140 available the room is 90:
    // columns 1 and 2 take 80, column 3 would make it 120 and starts the next group.
    if (groups.empty() || used + width > room) {
      groups.push_back({column, column});
      used = width;
    } else {
      groups.back().last = column;
      used += width;
    }
  }
  return groups;
}

std::vector<int> PrintedColumns(const ColumnGroup& group) {
  std::vector<int> columns = {0};
  for (int column = group.first; column <= group.last; ++column) columns.push_back(column);
  return columns;
}

namespace {

// Fills pages from the top, a piece under the other with a gap between.
class PageFiller {
 public:
  PageFiller(std::vector<Page>& pages, const WorkMeasures& measures) : pages_(pages), m_(measures) {}

  void NewPage() {
    pages_.emplace_back();
    y_ = 0;
  }
  // Where the next piece would start on the current page.
  double NextTop() const { return pages_.empty() || pages_.back().empty() ? 0 : y_ + m_.gap; }
  double Room() const { return pages_.empty() ? 0 : m_.bodyHeight - NextTop(); }
  void Put(Piece piece) {
    piece.top = NextTop();
    y_ = piece.top + piece.height;
    pages_.back().push_back(piece);
  }

  // `total` lines of `lineHeight` after a fixed head of `head` (the table's
  // header row), spread over as many pages as they need.
  void PutLines(PieceKind kind, int index, int total, double head, double lineHeight) {
    int first = 0;
    while (first < total) {
      int fit = static_cast<int>((Room() - head) / lineHeight);
      // Only a page already in use is left for a new one. On an empty page the clamp below forces
      // at least one line, so the loop always moves on. With a body of 100 and a head and lines of
      // 10 each, 20 rows go out as 9, 9 and 2.
      if (fit < 1 && !pages_.back().empty()) {
        NewPage();
        continue;
      }
      fit = std::clamp(fit, 1, total - first);
      Put({kind, index, first, fit, 0, head + fit * lineHeight});
      first += fit;
    }
  }

 private:
  std::vector<Page>& pages_;
  const WorkMeasures& m_;
  double y_ = 0;
};

}  // namespace

std::vector<Page> LayOut(const WorkMeasures& m) {
  std::vector<Page> pages;
  PageFiller filler(pages, m);
  filler.NewPage();
  for (int group = 0; group < m.columnGroups; ++group) {
    if (m.dataRows == 0) {
      // PutLines puts nothing for a total of 0, so the lone header row of an empty table is put
      // here.
      filler.Put({PieceKind::kTable, group, 0, 0, 0, m.rowHeight});
      continue;
    }
    filler.PutLines(PieceKind::kTable, group, m.dataRows, m.rowHeight, m.rowHeight);
  }
  for (size_t series = 0; series < m.reportLines.size(); ++series) {
    const int index = static_cast<int>(series);
    filler.NewPage();
    filler.PutLines(PieceKind::kReport, index, m.reportLines[series], 0, m.lineHeight);
    if (filler.Room() < m.chartHeight) filler.NewPage();
    filler.Put({PieceKind::kChart, index, 0, 0, 0, m.chartHeight});
    // A series without an entry counts as 0 lines, for which no piece is made.
    const int analysis = series < m.analysisLines.size() ? m.analysisLines[series] : 0;
    filler.PutLines(PieceKind::kAnalysis, index, analysis, 0, m.lineHeight);
  }
  return pages;
}

bool IsRuleLine(std::string_view line) {
  return line.size() == report::kRuleWidth && line.find_first_not_of('-') == std::string_view::npos;
}

}  // namespace vega::print
