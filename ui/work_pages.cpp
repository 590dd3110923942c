/*
 * Lays a work out on the pages of a paint device and draws them. PaintWork begins a painter,
 * builds a WorkPages for the device and paints its pages in order, reporting after each one. The
 * WorkPages constructor does the measuring: fonts, row and line heights and column widths go to
 * vega::print::LayOut, which returns pages made of pieces. Paint then draws a page's header and
 * hands its pieces to the table, line or chart code. Layout and drawing share the same stored
 * sizes, so a change to how something is drawn must also be made where it is measured.
 */
#include "ui/work_pages.h"

#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <algorithm>

#include "core/data_table.h"
#include "core/errors.h"
#include "ui/work_chart.h"
#include "ui/work_content.h"

namespace {

const QString kTextFamily = QStringLiteral("DejaVu Sans");
const QString kMonoFamily = QStringLiteral("DejaVu Sans Mono");
constexpr qreal kTextPoints = 8;
constexpr qreal kMonoMaxPoints = 9;
// The report's columns never get smaller than this many characters across
// the page; a longer line (a long title) is cut.
constexpr int kMonoMaxChars = 160;
constexpr qreal kCellPaddingMm = 1.2;
constexpr qreal kColumnMinMm = 12;
constexpr qreal kColumnMaxMm = 70;
// A cell longer than this is wider than any column anyway: only its start
// is measured and drawn (a cell may hold a million characters).
constexpr qsizetype kMeasuredChars = 200;
const QColor kHeaderCellColor(235, 235, 235);
const QColor kGridColor(140, 140, 140);
const char kNotPainted[] = "Не удалось начать печать";

// Vertical sizes go through the horizontal resolution too, as with the padding in a row's height.
// At 254 dpi a millimetre is 10 units, so the 1.2 mm padding becomes 12.
qreal MmToDevice(qreal mm, const QPaintDevice& device) { return mm / 25.4 * device.logicalDpiX(); }

QFont Font(const QString& family, qreal points, QPaintDevice& device) {
  QFont font(family, -1);
  font.setPointSizeF(points);
  font.setStyleHint(family == kMonoFamily ? QFont::Monospace : QFont::SansSerif);
  // Binding the font to the device resolves its points at that device's resolution, so the metrics
  // come out in the units the painter draws in.
  return QFont(font, &device);
}

}  // namespace

QFont WorkTextFont(QPaintDevice& device) { return Font(kTextFamily, kTextPoints, device); }

QFont WorkTitleFont(QPaintDevice& device) {
  QFont font = WorkTextFont(device);
  font.setBold(true);
  return font;
}

QFont WorkMonoFont(QPaintDevice& device, qreal points) { return Font(kMonoFamily, points, device); }

qreal WorkMonoPoints(const WorkContent& work, QPaintDevice& device, qreal width) {
  // Starts at 1 so that a work with no lines, or only empty ones and rules, doesn't divide by zero
  // below.
  int widest = 1;
  for (const WorkSeries& series : work.series) {
    for (const QStringList* lines : {&series.report, &series.analysis}) {
      for (const QString& line : *lines) {
        // Rules are drawn as lines across the page, so their length must not shrink the font. Tabs
        // are expanded as they are in PaintLines.
        if (!IsRule(line)) widest = std::max(widest, static_cast<int>(ExpandTabs(line).size()));
      }
    }
  }
  const int chars = std::min(widest, kMonoMaxChars);
  // Measured at 100 points and divided down, which gives the width of one character per point with
  // little rounding error. One digit stands for any character because the font is monospaced.
  const qreal advance =
      QFontMetricsF(WorkMonoFont(device, 100), &device).horizontalAdvance(QLatin1Char('0')) / 100;
  // A little room for rounding of the glyphs' advances.
  return std::min(kMonoMaxPoints, width / (chars * advance) * 0.98);
}

std::vector<double> WorkColumnWidths(const WorkContent& work, QPaintDevice& device) {
  const QFontMetricsF table(WorkTextFont(device), &device);
  const QFontMetricsF title(WorkTitleFont(device), &device);
  const qreal padding = MmToDevice(kCellPaddingMm, device);
  const qreal minWidth = MmToDevice(kColumnMinMm, device);
  const qreal maxWidth = MmToDevice(kColumnMaxMm, device);
  const vega::DataTable& cells = *work.table;
  std::vector<double> widths;
  for (int c = 0; c < cells.ColCount(); ++c) {
    // Row 0 holds the titles and is measured in the bold font it is drawn with.
    qreal widthOf = title.horizontalAdvance(work.Cell(c, 0).left(kMeasuredChars));
    for (int r = 1; r < cells.RowCount(); ++r) {
      widthOf = std::max(widthOf, table.horizontalAdvance(work.Cell(c, r).left(kMeasuredChars)));
    }
    // At 254 dpi the limits are 120 and 700 units: text 50 wide needs 74 with padding and gets
    // 120, text 900 wide gets 700 and is elided when drawn.
    widths.push_back(std::clamp(widthOf + 2 * padding, minWidth, maxWidth));
  }
  return widths;
}

// Keeps a reference to the work, which must outlive this object and keep its rows and series
// unchanged, since the pieces index into them.
WorkPages::WorkPages(const WorkContent& work, QPaintDevice& device) : work_(work) {
  width_ = device.width();
  height_ = device.height();
  headerFont_ = WorkTextFont(device);
  tableFont_ = headerFont_;
  titleFont_ = WorkTitleFont(device);
  headerHeight_ = QFontMetricsF(headerFont_, &device).height() * 2.5;
  padding_ = MmToDevice(kCellPaddingMm, device);
  rowHeight_ = QFontMetricsF(tableFont_, &device).height() + 2 * padding_;
  monoFont_ = WorkMonoFont(device, WorkMonoPoints(work, device, width_));
  const QFontMetricsF mono(monoFont_, &device);
  lineHeight_ = mono.lineSpacing();
  lineChars_ = static_cast<int>(width_ / mono.horizontalAdvance(QLatin1Char('0')));
  columnWidths_ = WorkColumnWidths(work, device);
  groups_ = vega::print::ColumnGroups(columnWidths_, width_);
  if (groups_.empty() && !columnWidths_.empty()) groups_.push_back({0, -1});  // column t alone

  const qreal body = height_ - headerHeight_;
  // Keeps the chart's proportions across the full width, but never taller than a page's body.
  chartHeight_ = std::min(body, width_ * kWorkChartSize.height() / kWorkChartSize.width());
  vega::print::WorkMeasures measures;
  measures.bodyHeight = body;
  measures.rowHeight = rowHeight_;
  // The title row isn't a data row, and a table with no rows counts as 0 rather than -1.
  measures.dataRows = std::max(work.table->RowCount() - 1, 0);
  measures.columnGroups = static_cast<int>(groups_.size());
  measures.lineHeight = lineHeight_;
  measures.chartHeight = chartHeight_;
  measures.gap = lineHeight_;
  for (const WorkSeries& series : work.series) {
    // One stored line is one printed line: PaintLines cuts long lines and never wraps them, so
    // these counts hold.
    measures.reportLines.push_back(static_cast<int>(series.report.size()));
    measures.analysisLines.push_back(static_cast<int>(series.analysis.size()));
  }
  pages_ = vega::print::LayOut(measures);
}

void WorkPages::Paint(QPainter& painter, int page) const {
  PaintHeader(painter, page);
  for (const vega::print::Piece& piece : pages_[static_cast<size_t>(page)]) {
    painter.save();
    // A piece's top is counted from below the header. After this shift each piece is drawn from 0,
    // and the save and restore keep its shift, pen and font from the next one.
    painter.translate(0, headerHeight_ + piece.top);
    switch (piece.kind) {
      case vega::print::PieceKind::kTable:
        PaintTable(painter, piece);
        break;
      case vega::print::PieceKind::kReport:
        PaintLines(painter, work_.series[static_cast<size_t>(piece.index)].report, piece);
        break;
      case vega::print::PieceKind::kChart:
        PaintWorkChart(work_.series[static_cast<size_t>(piece.index)], painter, QRectF(0, 0, width_, piece.height));
        break;
      case vega::print::PieceKind::kAnalysis:
        PaintLines(painter, work_.series[static_cast<size_t>(piece.index)].analysis, piece);
        break;
    }
    painter.restore();
  }
}

void WorkPages::PaintHeader(QPainter& painter, int page) const {
  painter.setFont(headerFont_);
  painter.setPen(Qt::black);
  // The header is 2.5 text heights: 1.5 for this band and 1 left blank under its line.
  const QRectF band(0, 0, width_, headerHeight_ * 0.6);
  const qreal third = width_ / 3;
  const QFontMetricsF metrics(headerFont_, painter.device());
  // The name is kept to the left third so that it doesn't run into the centred date. Eliding in
  // the middle keeps its beginning and its ending.
  painter.drawText(QRectF(0, 0, third, band.height()), Qt::AlignLeft | Qt::AlignVCenter,
                   metrics.elidedText(work_.name, Qt::ElideMiddle, third));
  painter.drawText(band, Qt::AlignHCenter | Qt::AlignVCenter, work_.date);
  painter.drawText(band, Qt::AlignRight | Qt::AlignVCenter, WorkContent::PageText(page + 1, Count()));
  painter.setPen(QPen(Qt::black, 0));
  painter.drawLine(QPointF(0, band.height()), QPointF(width_, band.height()));
}

void WorkPages::PaintTable(QPainter& painter, const vega::print::Piece& piece) const {
  const vega::print::ColumnGroup& group = groups_[static_cast<size_t>(piece.index)];
  const std::vector<int> columns = vega::print::PrintedColumns(group);
  const QFontMetricsF metrics(tableFont_, painter.device());
  const QFontMetricsF titleMetrics(titleFont_, painter.device());
  const QPen grid(kGridColor, 0);
  const auto paintRow = [&](int row, qreal y) {
    qreal x = 0;
    for (const int c : columns) {
      const qreal w = columnWidths_[static_cast<size_t>(c)];
      const QRectF cell(x, y, w, rowHeight_);
      const bool head = row == 0 || c == 0;
      if (head) painter.fillRect(cell, kHeaderCellColor);
      painter.setPen(grid);
      painter.drawRect(cell);
      painter.setPen(Qt::black);
      painter.setFont(row == 0 ? titleFont_ : tableFont_);
      const QFontMetricsF& m = row == 0 ? titleMetrics : metrics;
      painter.drawText(cell.adjusted(padding_, 0, -padding_, 0), Qt::AlignLeft | Qt::AlignVCenter,
                       m.elidedText(work_.Cell(c, row).left(kMeasuredChars), Qt::ElideRight, w - 2 * padding_));
      x += w;
    }
  };
  paintRow(0, 0);
  // The title row is repeated at the top of each piece, and piece.first counts data rows from 0.
  // With first 40 and count 3, table rows 41, 42 and 43 are drawn one, two and three row heights
  // down.
  for (int i = 0; i < piece.count; ++i) paintRow(piece.first + 1 + i, rowHeight_ * (i + 1));
}

void WorkPages::PaintLines(QPainter& painter, const QStringList& lines, const vega::print::Piece& piece) const {
  painter.setFont(monoFont_);
  const QFontMetricsF metrics(monoFont_, painter.device());
  for (int i = 0; i < piece.count; ++i) {
    const QString& line = lines[piece.first + i];
    const qreal top = lineHeight_ * i;
    if (IsRule(line)) {
      painter.setPen(QPen(Qt::black, 0));
      painter.drawLine(QPointF(0, top + lineHeight_ / 2), QPointF(width_, top + lineHeight_ / 2));
      continue;
    }
    QString shown = ExpandTabs(line);
    // Keeps one character more than fits, so the text is still too wide and gets its ellipsis
    // without measuring the whole line. With room for 100, a line of 250 is cut to 101 and then
    // elided.
    if (shown.size() > lineChars_) shown = metrics.elidedText(shown.left(lineChars_ + 1), Qt::ElideRight, width_);
    painter.setPen(Qt::black);
    // Text drawn at a point sits on its baseline, hence the ascent added to the line's top.
    painter.drawText(QPointF(0, top + metrics.ascent()), shown);
  }
}

void PaintWork(const WorkContent& work, QPagedPaintDevice& device,
               const std::function<void(int done, int total)>& pagePainted, const std::function<void()>& abandon) {
  QPainter painter;
  // Thrown before the try block, so abandon isn't called when painting never began.
  if (!painter.begin(&device)) throw vega::Error(kNotPainted);
  try {
    const WorkPages pages(work, device);
    for (int page = 0; page < pages.Count(); ++page) {
      // Beginning the painter already opened the first page, so a new one is asked for only
      // between pages and no blank page is left at the end.
      if (page > 0) device.newPage();
      pages.Paint(painter, page);
      pagePainted(page + 1, pages.Count());
    }
  } catch (...) {
    // The painter is declared outside the try block and is still active here. Its destructor ends
    // it only once the exception leaves this function, so abandon gets to act first.
    if (abandon) abandon();
    throw;
  }
  painter.end();
}
