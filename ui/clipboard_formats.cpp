/*
 * Builds clipboard data that carries the same content twice, as plain text and as a complete HTML
 * page, so the pasting program can take the form it supports.
 */
#include "ui/clipboard_formats.h"

#include <QMimeData>

#include "ui/text.h"

namespace {

// The charset is named, as some programs otherwise read the bytes as Latin-1.
const QString kHtmlStart = QStringLiteral(
    "<html><head><meta http-equiv=\"content-type\" content=\"text/html; charset=utf-8\"></head><body>");
const QString kHtmlEnd = QStringLiteral("</body></html>");
const QString kPreformattedStart =
    QStringLiteral("<pre style=\"font-family: 'DejaVu Sans Mono', monospace; font-size: 10pt\">");

// One <td> a cell, the whole text escaped.
QString HtmlTable(const vega::TextBlock& block) {
  QString html = kHtmlStart + QLatin1String("<table>");
  for (const auto& row : block) {
    html += QLatin1String("<tr>");
    for (const std::string& cell : row) {
      // An empty cell still gets its element, so later cells stay in their columns; a cell A&B is
      // written as A&amp;B.
      html += QLatin1String("<td>") + FromCp1251(cell).toHtmlEscaped() + QLatin1String("</td>");
    }
    html += QLatin1String("</tr>");
  }
  return html + QLatin1String("</table>") + kHtmlEnd;
}

}  // namespace

// The caller owns the result until it hands it on, as DataGrid does to the clipboard.
QMimeData* CellsMimeData(const vega::TextBlock& block) {
  auto* mime = new QMimeData;
  mime->setText(FromCp1251(vega::JoinTextBlock(block)));
  mime->setHtml(HtmlTable(block));
  return mime;
}

QMimeData* PreformattedMimeData(const QString& text) {
  auto* mime = new QMimeData;
  mime->setText(text);
  // Escaping changes only markup characters, so tabs and line breaks reach the preformatted
  // element intact.
  mime->setHtml(kHtmlStart + kPreformattedStart + text.toHtmlEscaped() + QLatin1String("</pre>") + kHtmlEnd);
  return mime;
}
