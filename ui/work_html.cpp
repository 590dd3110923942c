/*
 * Writes the work as one HTML page, piece by piece into the sink: the head with its style, the
 * header, the table split into its column groups, then a section per series with report, chart and
 * analysis. Charts go inline as base64, so the page needs no other file. The steps callback may
 * throw between parts, which leaves the page unfinished in the sink.
 */
#include <QString>

#include "core/print_layout.h"
#include "ui/work_content.h"
#include "ui/work_export.h"
#include "ui/work_files.h"

// The work as one self-contained web page.
namespace {

// Quotes are escaped too, so the result also fits inside a double-quoted attribute, as the chart's
// alt text needs.
QString Escaped(const QString& text) { return text.toHtmlEscaped(); }

const char kHtmlStyle[] =
    "body{font-family:'DejaVu Sans',sans-serif;font-size:10pt;margin:15mm}"
    ".header{display:flex;justify-content:space-between;border-bottom:1px solid #000;margin-bottom:4mm}"
    "table{border-collapse:collapse;margin-bottom:4mm}"
    "td,th{border:1px solid #8c8c8c;padding:1px 4px;text-align:left;white-space:nowrap}"
    "th,td.t{background:#ebebeb}th{font-weight:bold}"
    "pre{font-family:'DejaVu Sans Mono',monospace;font-size:9pt;margin:0}"
    "hr{border:0;border-top:1px solid #000;margin:0.5em 0}"
    "img{width:100%;max-width:960px;height:auto;display:block;margin:3mm 0}"
    "section{page-break-before:always;margin-top:8mm}";

// The bytes are UTF-8, as the page's meta charset says.
void Put(vega::ByteSink& sink, const QString& text) {
  const QByteArray bytes = text.toUtf8();
  sink.Write(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
}

// Gathers lines into one pre block until a rule line comes, which closes the block and becomes an
// hr. An empty list writes nothing, as for a series without analysis.
void PutPre(vega::ByteSink& sink, const QStringList& lines) {
  QString block;
  const auto flush = [&] {
    if (!block.isEmpty()) Put(sink, QStringLiteral("<pre>") + block + QStringLiteral("</pre>\n"));
    block.clear();
  };
  for (const QString& line : lines) {
    if (IsRule(line)) {
      flush();
      Put(sink, QStringLiteral("<hr>\n"));
      continue;
    }
    // The page's own tab width would not be the report's: tabs become blanks.
    block += Escaped(ExpandTabs(line)) + QLatin1Char('\n');
  }
  // Writes the lines after the last rule, or the whole text when there was none.
  flush();
}

}  // namespace

void WriteWorkHtml(const WorkContent& work, vega::ByteSink& sink, const WorkSteps& steps) {
  // The table counts as one step beside the series: with 3 series the total is 4, and the steps
  // told are 1 to 4.
  const int total = static_cast<int>(work.series.size()) + 1;
  const TableLayout table = MeasureTable(work);
  Put(sink, QStringLiteral("<!DOCTYPE html>\n<html lang=\"ru\">\n<head>\n<meta charset=\"utf-8\">\n<title>") +
                Escaped(work.name) + QStringLiteral("</title>\n<style>") + QString::fromLatin1(kHtmlStyle) +
                QStringLiteral("</style>\n</head>\n<body>\n"));
  Put(sink, QStringLiteral("<div class=\"header\"><span>") + Escaped(work.name) + QStringLiteral("</span><span>") +
                Escaped(work.date) + QStringLiteral("</span></div>\n"));
  // Columns too wide for one page come as several tables, each with its own title row taken from
  // row 0.
  for (const vega::print::ColumnGroup& group : table.groups) {
    const std::vector<int> columns = vega::print::PrintedColumns(group);
    QString rows = QStringLiteral("<table>\n<thead><tr>");
    for (const int c : columns) rows += QStringLiteral("<th>") + Escaped(work.Cell(c, 0)) + QStringLiteral("</th>");
    rows += QStringLiteral("</tr></thead>\n<tbody>\n");
    Put(sink, rows);
    for (int r = 1; r < work.table->RowCount(); ++r) {
      QString row = QStringLiteral("<tr>");
      for (const int c : columns) {
        // The position column is shaded like the titles through the class t.
        row += (c == 0 ? QStringLiteral("<td class=\"t\">") : QStringLiteral("<td>")) + Escaped(work.Cell(c, r)) +
               QStringLiteral("</td>");
      }
      Put(sink, row + QStringLiteral("</tr>\n"));
    }
    Put(sink, QStringLiteral("</tbody>\n</table>\n"));
  }
  steps(1, total);
  for (size_t s = 0; s < work.series.size(); ++s) {
    const WorkSeries& series = work.series[s];
    Put(sink, QStringLiteral("<section>\n"));
    PutPre(sink, series.report);
    const QByteArray png = ChartPng(series);
    Put(sink, QStringLiteral("<img alt=\"") + Escaped(series.title) + QStringLiteral("\" src=\"data:image/png;base64,"));
    const QByteArray base64 = png.toBase64();
    // Base64 is plain ASCII without markup characters, so it goes to the sink unescaped and
    // without a detour through QString.
    sink.Write(std::string_view(base64.constData(), static_cast<size_t>(base64.size())));
    Put(sink, QStringLiteral("\">\n"));
    PutPre(sink, series.analysis);
    Put(sink, QStringLiteral("</section>\n"));
    steps(static_cast<int>(s) + 2, total);
  }
  Put(sink, QStringLiteral("</body>\n</html>\n"));
}
