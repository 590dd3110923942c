#ifndef UI_WORK_PAGES_H
#define UI_WORK_PAGES_H

#include <QFont>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "core/print_layout.h"

class QPagedPaintDevice;
class QPainter;
class QPaintDevice;
struct WorkContent;

// The printed work laid out on the pages of a device: a header on every
// page (the file's name, the date, "Страница %1 из %2" over a line), the
// table in groups of columns, each series' report in a monospaced font with
// its rule drawn as a line, its chart, its analysis.
class WorkPages {
 public:
  // Measured for `device`'s paintable area, its origin at the top left.
  WorkPages(const WorkContent& work, QPaintDevice& device);
  int Count() const { return static_cast<int>(pages_.size()); }
  // Page `page` (from 0) in the painter's device coordinates.
  void Paint(QPainter& painter, int page) const;

 private:
  void PaintHeader(QPainter& painter, int page) const;
  void PaintTable(QPainter& painter, const vega::print::Piece& piece) const;
  void PaintLines(QPainter& painter, const QStringList& lines, const vega::print::Piece& piece) const;

  const WorkContent& work_;
  double width_ = 0;
  double height_ = 0;
  double headerHeight_ = 0;
  QFont headerFont_;
  QFont tableFont_;
  QFont titleFont_;
  QFont monoFont_;
  double padding_ = 0;
  double rowHeight_ = 0;
  double lineHeight_ = 0;
  double chartHeight_ = 0;
  int lineChars_ = 0;  // of a report line across the text's width
  std::vector<double> columnWidths_;
  std::vector<vega::print::ColumnGroup> groups_;
  std::vector<vega::print::Page> pages_;
};

// The fonts of the work on `device`: the header's and the table's, the
// table's titles, and the report's at `monoPoints`.
QFont WorkTextFont(QPaintDevice& device);
QFont WorkTitleFont(QPaintDevice& device);
QFont WorkMonoFont(QPaintDevice& device, qreal points);
// The report's font size that lets the widest report or analysis line fit
// in `width` of `device`, within 9 points.
qreal WorkMonoPoints(const WorkContent& work, QPaintDevice& device, qreal width);
// Each column's width on `device` for its widest text, within 12 ... 70 mm.
std::vector<double> WorkColumnWidths(const WorkContent& work, QPaintDevice& device);

// Every page of `work` on `device` (a PDF writer, a printer), through a
// painter begun on it here; `pagePainted` after each page with the count
// done and the count of all, and may throw to stop. `abandon` runs when the
// work stops before the painter ends: a print job is aborted there.
void PaintWork(const WorkContent& work, QPagedPaintDevice& device,
               const std::function<void(int done, int total)>& pagePainted,
               const std::function<void()>& abandon = {});

#endif
