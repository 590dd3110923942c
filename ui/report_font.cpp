/*
 * Sets up the report's monospaced font and converts tab positions counted in characters into
 * pixels, using the width of a digit in the font passed in. The stops are stored in pixels, so a
 * changed font needs SetReportTabs again.
 */
#include "ui/report_font.h"

#include <QFontMetricsF>
#include <QTextDocument>

#include "core/report_tabs.h"

namespace {

const char kFamily[] = "DejaVu Sans Mono";
constexpr int kPixelSize = 11;

// Every character of a monospaced font is as wide as a digit.
qreal CharacterWidth(const QFont& font) { return QFontMetricsF(font).horizontalAdvance(QLatin1Char('0')); }

}  // namespace

QFont ReportFont() {
  QFont font(QString::fromLatin1(kFamily));
  font.setStyleHint(QFont::Monospace);
  font.setFixedPitch(true);
  font.setPixelSize(kPixelSize);
  return font;
}

QList<QTextOption::Tab> ReportTabs(const QFont& font) {
  const qreal width = CharacterWidth(font);
  QList<QTextOption::Tab> tabs;
  // With characters 7 pixels wide, a stop at character 10 lies at 70 pixels.
  for (const int stop : vega::report::ReportTabStops()) tabs.append(QTextOption::Tab(stop * width, QTextOption::LeftTab));
  return tabs;
}

qreal ReportTabDistance(const QFont& font) { return vega::report::kTabStopAfterLast * CharacterWidth(font); }

void SetReportTabs(QTextDocument& document, const QFont& font) {
  // Starting from the document's present option keeps its other settings, such as the wrap mode.
  QTextOption option = document.defaultTextOption();
  option.setTabs(ReportTabs(font));
  option.setTabStopDistance(ReportTabDistance(font));
  document.setDefaultTextOption(option);
}
