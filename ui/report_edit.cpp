/*
 * Turns places in the report control into data to copy: a selection into text with line feeds, a
 * text block into the tables of the series around it.
 */
#include "ui/report_edit.h"

#include <QTextBlock>

#include "core/report_tables.h"
#include "ui/clipboard_formats.h"
#include "ui/text.h"

QMimeData* ReportEdit::createMimeDataFromSelection() const {
  // A selection's line breaks are paragraph separators.
  QString text = textCursor().selectedText();
  text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
  return PreformattedMimeData(text);
}

vega::TextBlock SeriesTablesAt(const QTextBlock& at, const std::vector<std::string>& labels) {
  // A heading block counts as its own series, since the walk back stops there at once.
  QTextBlock heading = at;
  while (heading.isValid() && !vega::report::IsHeadingLine(ToCp1251(heading.text()))) heading = heading.previous();
  if (!heading.isValid()) return {};
  std::vector<std::string> lines;
  // The heading is left out; the last series runs to the document's end.
  for (QTextBlock block = heading.next(); block.isValid(); block = block.next()) {
    std::string line = ToCp1251(block.text());
    if (vega::report::IsHeadingLine(line)) break;
    lines.push_back(std::move(line));
  }
  return vega::report::SeriesTables(lines, labels);
}
