#ifndef UI_REPORT_FONT_H
#define UI_REPORT_FONT_H

#include <QFont>
#include <QList>
#include <QTextOption>

class QTextDocument;

// The report's font: DejaVu Sans Mono (the monospaced stand-in for the
// designed font, of its height of 11 pixels), another monospaced font where
// that one is missing.
QFont ReportFont();
// The report's tab stops (ReportTabStops) in pixels of the monospaced `font`.
QList<QTextOption::Tab> ReportTabs(const QFont& font);
// The distance between the tabs past the last stop, in pixels of `font`.
qreal ReportTabDistance(const QFont& font);
// Lays out `document` with the report's tab stops for `font`.
void SetReportTabs(QTextDocument& document, const QFont& font);

#endif
