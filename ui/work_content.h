#ifndef UI_WORK_CONTENT_H
#define UI_WORK_CONTENT_H

#include <QList>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <vector>

#include "core/report_outline.h"

class QTextDocument;
namespace vega {
class DataTable;
class Document;
}

// One series of the last calculation as the printed work shows it.
struct WorkSeries {
  int column = 0;        // its column in the table
  QString title;
  QString chartTitle;    // as the chart window names it
  QStringList report;    // its report lines from the heading on, tabs kept
  QStringList analysis;  // empty when the analysis was not opened
  // The chart: the actual values, the trend values of the calculation and
  // the forecast bounds, as the chart window draws them.
  QList<QPointF> actual;
  QList<QPointF> trend;
  QList<QPointF> lower;
  QList<QPointF> upper;
  // The labels of the positions 1 ... N + L, for the chart's x axis.
  QStringList labels;
};

// Everything the printed work, the PDF and the documents for a word
// processor hold: the header's texts, the table, and each series of the
// last calculation. Before any calculation there is no series.
struct WorkContent {
  const vega::DataTable* table = nullptr;
  QString name;  // the current file's name without its folder, or the untitled name
  QString date;  // dd.MM.yyyy
  std::vector<WorkSeries> series;

  QString Cell(int column, int row) const;
  // "Страница 3 из 10"
  static QString PageText(int page, int pages);
};

// The work of `document` with the report the report window shows (`report`,
// its series' lines in `outline`) and the analyses, series by series, when
// the analysis window was opened for this calculation.
WorkContent GatherWork(const vega::Document& document, const QTextDocument& report,
                       const std::vector<vega::LineRange>& outline, const std::vector<QStringList>& analyses);

// Report text for paper: a monospaced font lines its columns up when each tab
// is made the blanks up to the report's next tab stop.
QString ExpandTabs(const QString& line);
// The character the report's next tab stop after `column` stands at.
int NextTabStop(int column);
// Whether a report line is the closing rule, drawn as a line.
bool IsRule(const QString& line);

// The page's size and margins.
class QPageLayout;
QPageLayout WorkPageLayout();

#endif
