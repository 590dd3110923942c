/*
 * Turns the last calculation into plain data for the code that prints and exports it, and holds
 * the layout rules that code shares. GatherWork walks the series and collects for each its report
 * lines, its analysis and its chart points. The table is pointed to and not copied, so the
 * document must outlive the result and keep its table in place. NextTabStop and ExpandTabs put the
 * report's tabs where paper needs them.
 */
#include "ui/work_content.h"

#include <QDate>
#include <QFileInfo>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QTextBlock>
#include <QTextDocument>
#include <algorithm>

#include "core/checked_math.h"
#include "core/document.h"
#include "core/errors.h"
#include "core/number_text.h"
#include "core/print_layout.h"
#include "core/report_tabs.h"
#include "ui/chart_look.h"
#include "ui/text.h"

namespace {

const QString kDateFormat = QStringLiteral("dd.MM.yyyy");

// Points whose text is no number (the table changed since the calculation)
// are left out: the rest of the chart still says what it can.
void AppendPoint(QList<QPointF>& points, double x, const std::string& text, char decimal) {
  long double value = 0;
  if (!vega::TryParseNumber(text, decimal, value)) return;
  try {
    points.append(QPointF(x, vega::fp::ToDouble(value)));
  } catch (const vega::Error&) {
    // Beyond a double: no point either.
  }
}

// The stored name is bytes in the system's file name encoding, so it is decoded before the folder
// is cut off: /data/sales.txt becomes sales.txt. An empty name gives the untitled name.
QString ShownName(const vega::Document& document) {
  const QString path = QFile::decodeName(QByteArray::fromStdString(document.FileName()));
  const QString name = QFileInfo(path).fileName();
  return name.isEmpty() ? QString::fromUtf8(vega::print::kUntitledName) : name;
}

}  // namespace

QString WorkContent::Cell(int column, int row) const { return FromCp1251(table->Cell(column, row)); }

QString WorkContent::PageText(int page, int pages) {
  return QString::fromUtf8(vega::print::kPageNumberPattern).arg(page).arg(pages);
}

WorkContent GatherWork(const vega::Document& document, const QTextDocument& report,
                       const std::vector<vega::LineRange>& outline, const std::vector<QStringList>& analyses) {
  WorkContent work;
  work.table = &document.Table();
  work.name = ShownName(document);
  work.date = QDate::currentDate().toString(kDateFormat);
  const std::vector<vega::SeriesForecast>& forecasts = document.LastForecasts();
  const std::vector<std::string>& list = document.ForecastList();
  const size_t count = std::min(forecasts.size(), outline.size());
  // Leaving here also keeps the division below from dividing by zero when there are no forecasts.
  if (count == 0) return work;
  // Each series' block of trend values is as long as the calculation made it.
  const long long perSeries = static_cast<long long>(list.size() / forecasts.size());
  const char decimal = document.Separators().decimal;
  const vega::DataTable& table = document.Table();
  for (size_t s = 0; s < count; ++s) {
    WorkSeries series;
    // Column 0 holds the positions, so series 0 is column 1.
    series.column = static_cast<int>(s) + 1;
    series.title = FromCp1251(forecasts[s].title);
    series.chartTitle = ChartTitleOf(forecasts[s].title, series.column);
    for (const std::string& label : document.LastLabels()) series.labels.append(FromCp1251(label));
    // The heading entry's empty line before it is a gap on screen only.
    int line = outline[s].first;
    while (line < outline[s].end && report.findBlockByNumber(line).text().isEmpty()) ++line;
    for (; line < outline[s].end; ++line) series.report.append(report.findBlockByNumber(line).text());
    // Without analyses, or with fewer of them than series, the analysis stays an empty list.
    if (s < analyses.size()) series.analysis = analyses[s];
    // The values the calculation read, as its report shows them, whatever
    // the table holds since.
    const std::vector<vega::SeriesValues>& calculated = document.LastValues().series;
    if (s < calculated.size()) {
      for (size_t r = 0; r < calculated[s].y.size(); ++r) {
        series.actual.append(QPointF(static_cast<double>(r + 1), calculated[s].y[r]));
      }
    } else {
      // Row 0 holds the titles, so a row's number is also its point's x. A cell that is no number
      // leaves a hole and does not shift the points after it.
      for (int r = 1; r < table.RowCount(); ++r) AppendPoint(series.actual, r, table.Cell(series.column, r), decimal);
    }
    for (long long j = 0; j < perSeries; ++j) {
      AppendPoint(series.trend, static_cast<double>(j + 1),
                  vega::ForecastLine(list, static_cast<long long>(s) * perSeries + j), decimal);
    }
    for (const vega::ForecastRow& row : forecasts[s].rows) {
      series.lower.append(QPointF(row.t, static_cast<double>(row.lower)));
      series.upper.append(QPointF(row.t, static_cast<double>(row.upper)));
    }
    work.series.push_back(std::move(series));
  }
  return work;
}

int NextTabStop(int column) {
  const std::vector<int>& stops = vega::report::ReportTabStops();
  // Finds the first stop strictly after the column, so a tab that starts on a stop moves on to the
  // next one.
  const auto stop = std::upper_bound(stops.begin(), stops.end(), column);
  if (stop != stops.end()) return *stop;
  const int last = stops.empty() ? 0 : stops.back();
  const int every = vega::report::kTabStopAfterLast;
  // Past the list the stops go on at even steps. Were the last stop 40 and the step 8, column 45
  // would give 40 + (5 / 8 + 1) * 8 = 48, and column 48 would give 56.
  return last + ((column - last) / every + 1) * every;
}

QString ExpandTabs(const QString& line) {
  if (!line.contains(QLatin1Char('\t'))) return line;
  QString expanded;
  expanded.reserve(line.size() + 64);
  for (const QChar ch : line) {
    if (ch != QLatin1Char('\t')) {
      expanded += ch;
      continue;
    }
    // The column is counted in the expanded text, so earlier tabs on the line are already
    // included. With a stop at 8, a tab after "ab" becomes 6 blanks.
    const int column = static_cast<int>(expanded.size());
    expanded += QString(NextTabStop(column) - column, QLatin1Char(' '));
  }
  return expanded;
}

bool IsRule(const QString& line) { return vega::print::IsRuleLine(line.toStdString()); }

QPageLayout WorkPageLayout() {
  const qreal margin = vega::print::kMarginMm;
  return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(margin, margin, margin, margin),
                     QPageLayout::Millimeter);
}
