/*
 * Builds an OpenDocument text in memory as a zip of XML parts and pictures. WorkOdt measures the
 * table and the report font, streams content.xml while it adds each series' chart to the archive,
 * then adds styles.xml and the manifest and closes the archive to get its bytes. Styles are tied
 * to the body by name alone, so a name written in the body must match one that WriteContentStyles
 * defines. Picture names must likewise agree between the archive, the links and the manifest.
 */
#include <QXmlStreamWriter>
#include <zip.h>

#include <functional>
#include <utility>
#include <vector>

#include "core/errors.h"
#include "core/print_layout.h"
#include "ui/work_chart.h"
#include "ui/work_content.h"
#include "ui/work_export.h"
#include "ui/work_files.h"

// The work as an OpenDocument text, written element by element: Qt's own
// ODF writer names every text style's font "Sans", and has no page layout
// and no header.
namespace {

const char kNoDocument[] = "Не удалось составить документ";
const QString kMonoFamily = QStringLiteral("DejaVu Sans Mono");
const QString kTextFamily = QStringLiteral("DejaVu Sans");
// The glyph advance of DejaVu Sans Mono, of its em.
constexpr qreal kMonoAdvanceEm = 1233.0 / 2048.0;

QString Points(qreal points) { return QString::number(points, 'f', 2) + QStringLiteral("pt"); }
QString Millimetres(qreal mm) { return QString::number(mm, 'f', 1) + QStringLiteral("mm"); }

const QString kOfficeNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:office:1.0");
const QString kStyleNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:style:1.0");
const QString kTextNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:text:1.0");
const QString kTableNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:table:1.0");
const QString kDrawNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:drawing:1.0");
const QString kFoNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0");
const QString kSvgNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0");
const QString kXlinkNs = QStringLiteral("http://www.w3.org/1999/xlink");
const QString kManifestNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:manifest:1.0");
const char kOdtMime[] = "application/vnd.oasis.opendocument.text";

// Declares the prefixes on the element just started, so this must run before that element gets
// text or children. The parts written later then use these prefixes.
void WriteNamespaces(QXmlStreamWriter& xml) {
  xml.writeNamespace(kOfficeNs, QStringLiteral("office"));
  xml.writeNamespace(kStyleNs, QStringLiteral("style"));
  xml.writeNamespace(kTextNs, QStringLiteral("text"));
  xml.writeNamespace(kTableNs, QStringLiteral("table"));
  xml.writeNamespace(kDrawNs, QStringLiteral("draw"));
  xml.writeNamespace(kFoNs, QStringLiteral("fo"));
  xml.writeNamespace(kSvgNs, QStringLiteral("svg"));
  xml.writeNamespace(kXlinkNs, QStringLiteral("xlink"));
}

// Declares the two families under the names that the styles' font-name attributes refer to.
void WriteFontFaces(QXmlStreamWriter& xml) {
  xml.writeStartElement(kOfficeNs, QStringLiteral("font-face-decls"));
  for (const QString& family : {kTextFamily, kMonoFamily}) {
    xml.writeEmptyElement(kStyleNs, QStringLiteral("font-face"));
    xml.writeAttribute(kStyleNs, QStringLiteral("name"), family);
    xml.writeAttribute(kSvgNs, QStringLiteral("font-family"), QStringLiteral("'%1'").arg(family));
    xml.writeAttribute(kStyleNs, QStringLiteral("font-pitch"),
                       family == kMonoFamily ? QStringLiteral("fixed") : QStringLiteral("variable"));
  }
  xml.writeEndElement();
}

// The root element of content.xml or styles.xml, with the fonts both use.
void StartOdfDocument(QXmlStreamWriter& xml, const QString& root) {
  // The root element is left open for the caller to fill and close.
  xml.writeStartDocument();
  xml.writeStartElement(kOfficeNs, root);
  WriteNamespaces(xml);
  xml.writeAttribute(kOfficeNs, QStringLiteral("version"), QStringLiteral("1.2"));
  WriteFontFaces(xml);
}

// Text with its blanks and tabs as ODF keeps them: a run of blanks is
// collapsed unless written as <text:s text:c="n"/>.
void WriteSpacedText(QXmlStreamWriter& xml, const QString& text) {
  QString run;
  int i = 0;
  // Characters wait in the run until an element has to be written. Flushing first keeps the text
  // before a tab or blanks ahead of them in the output.
  const auto flush = [&] {
    if (!run.isEmpty()) xml.writeCharacters(run);
    run.clear();
  };
  while (i < text.size()) {
    const QChar ch = text[i];
    if (ch == QLatin1Char('\t')) {
      flush();
      xml.writeEmptyElement(kTextNs, QStringLiteral("tab"));
      ++i;
      continue;
    }
    if (ch == QLatin1Char(' ')) {
      // Counts the whole run of blanks at once. In "a  b" it finds 2, writes "a", then an s
      // element with c = 2, and "b" starts a new run; in "a b" the single blank joins the run. A
      // single blank at the start or after a tab finds the run empty and becomes an element, since
      // a reader would drop it at the start of a paragraph.
      int blanks = 0;
      while (i + blanks < text.size() && text[i + blanks] == QLatin1Char(' ')) ++blanks;
      // One blank after a character stays as it is.
      const bool first = !run.isEmpty() && blanks == 1;
      if (first) {
        run += ch;
      } else {
        flush();
        xml.writeEmptyElement(kTextNs, QStringLiteral("s"));
        // Without a count the element stands for one blank.
        if (blanks > 1) xml.writeAttribute(kTextNs, QStringLiteral("c"), QString::number(blanks));
      }
      i += blanks;
      continue;
    }
    run += ch;
    ++i;
  }
  // Writes the characters left after the last tab or run of blanks.
  flush();
}

// A style of the family given, its properties written next.
void StartStyle(QXmlStreamWriter& xml, const QString& name, const QString& family) {
  // The element is left open: the caller adds the properties and writes the end.
  xml.writeStartElement(kStyleNs, QStringLiteral("style"));
  xml.writeAttribute(kStyleNs, QStringLiteral("name"), name);
  xml.writeAttribute(kStyleNs, QStringLiteral("family"), family);
}

// Writes a whole paragraph style; the two callbacks fill in its paragraph and text properties, and
// either may be empty. Each is called while its properties element is still open for attributes,
// so a callback must write its attributes before any child element.
void WriteParagraphStyle(QXmlStreamWriter& xml, const QString& name, const std::function<void()>& paragraph,
                         const std::function<void()>& text) {
  StartStyle(xml, name, QStringLiteral("paragraph"));
  xml.writeStartElement(kStyleNs, QStringLiteral("paragraph-properties"));
  // Zero margins let report lines follow each other without gaps, as each line is a paragraph of
  // its own.
  xml.writeAttribute(kFoNs, QStringLiteral("margin-top"), QStringLiteral("0mm"));
  xml.writeAttribute(kFoNs, QStringLiteral("margin-bottom"), QStringLiteral("0mm"));
  if (paragraph) paragraph();
  xml.writeEndElement();
  xml.writeStartElement(kStyleNs, QStringLiteral("text-properties"));
  if (text) text();
  xml.writeEndElement();
  xml.writeEndElement();
}

// Makes styles.xml: the default text style, the page's size and margins, and the master page with
// the header. The master page finds its layout by the name Page, and the header paragraph its
// style by the name Header.
QByteArray OdtStyles(const WorkContent& work) {
  QByteArray bytes;
  QXmlStreamWriter xml(&bytes);
  StartOdfDocument(xml, QStringLiteral("document-styles"));
  xml.writeStartElement(kOfficeNs, QStringLiteral("styles"));
  xml.writeStartElement(kStyleNs, QStringLiteral("default-style"));
  xml.writeAttribute(kStyleNs, QStringLiteral("family"), QStringLiteral("paragraph"));
  xml.writeEmptyElement(kStyleNs, QStringLiteral("text-properties"));
  xml.writeAttribute(kStyleNs, QStringLiteral("font-name"), kTextFamily);
  // Table cells and the page header set no size of their own and so take this one; the report's
  // styles override it.
  xml.writeAttribute(kFoNs, QStringLiteral("font-size"), QStringLiteral("8pt"));
  xml.writeAttribute(kFoNs, QStringLiteral("language"), QStringLiteral("ru"));
  xml.writeAttribute(kFoNs, QStringLiteral("country"), QStringLiteral("RU"));
  xml.writeEndElement();
  xml.writeEndElement();  // styles
  xml.writeStartElement(kOfficeNs, QStringLiteral("automatic-styles"));
  xml.writeStartElement(kStyleNs, QStringLiteral("page-layout"));
  xml.writeAttribute(kStyleNs, QStringLiteral("name"), QStringLiteral("Page"));
  // An element begun with writeEmptyElement still takes the attributes written right after it, and
  // closes itself when the next element starts or ends.
  xml.writeEmptyElement(kStyleNs, QStringLiteral("page-layout-properties"));
  xml.writeAttribute(kFoNs, QStringLiteral("page-width"), Millimetres(vega::print::kPageWidthMm));
  xml.writeAttribute(kFoNs, QStringLiteral("page-height"), Millimetres(vega::print::kPageHeightMm));
  xml.writeAttribute(kStyleNs, QStringLiteral("print-orientation"), QStringLiteral("landscape"));
  for (const char* side : {"margin-top", "margin-bottom", "margin-left", "margin-right"}) {
    xml.writeAttribute(kFoNs, QString::fromLatin1(side), Millimetres(vega::print::kMarginMm));
  }
  // Keeps the header 3 mm off the text and draws the line beneath it.
  xml.writeStartElement(kStyleNs, QStringLiteral("header-style"));
  xml.writeEmptyElement(kStyleNs, QStringLiteral("header-footer-properties"));
  xml.writeAttribute(kFoNs, QStringLiteral("margin-bottom"), QStringLiteral("3mm"));
  xml.writeAttribute(kFoNs, QStringLiteral("border-bottom"), QStringLiteral("0.5pt solid #000000"));
  xml.writeEndElement();
  xml.writeEndElement();  // page-layout
  WriteParagraphStyle(
      xml, QStringLiteral("Header"),
      [&xml] {
        xml.writeStartElement(kStyleNs, QStringLiteral("tab-stops"));
        // The stops are measured from the left margin, so the right one lies at the text's width.
        // A page 297 mm wide with margins of 15 mm would give 267 mm and stops at 133.5 and 267.
        const qreal width = (vega::print::kPageWidthMm - 2 * vega::print::kMarginMm);
        for (const auto& [position, type] : {std::pair{width / 2, "center"}, std::pair{width, "right"}}) {
          xml.writeEmptyElement(kStyleNs, QStringLiteral("tab-stop"));
          xml.writeAttribute(kStyleNs, QStringLiteral("position"), Millimetres(position));
          xml.writeAttribute(kStyleNs, QStringLiteral("type"), QString::fromLatin1(type));
        }
        xml.writeEndElement();
      },
      {});
  xml.writeEndElement();  // automatic-styles
  xml.writeStartElement(kOfficeNs, QStringLiteral("master-styles"));
  xml.writeStartElement(kStyleNs, QStringLiteral("master-page"));
  xml.writeAttribute(kStyleNs, QStringLiteral("name"), QStringLiteral("Standard"));
  xml.writeAttribute(kStyleNs, QStringLiteral("page-layout-name"), QStringLiteral("Page"));
  xml.writeStartElement(kStyleNs, QStringLiteral("header"));
  xml.writeStartElement(kTextNs, QStringLiteral("p"));
  xml.writeAttribute(kTextNs, QStringLiteral("style-name"), QStringLiteral("Header"));
  // Name, date and page number are parted by two tabs, which the Header style's stops turn into
  // left, centre and right.
  xml.writeCharacters(work.name);
  xml.writeEmptyElement(kTextNs, QStringLiteral("tab"));
  xml.writeCharacters(work.date);
  xml.writeEmptyElement(kTextNs, QStringLiteral("tab"));
  // "Страница %1 из %2" with the word processor's own page fields.
  const QString pattern = QString::fromUtf8(vega::print::kPageNumberPattern);
  // Cuts the pattern around its two markers, which must both be there with %1 first. In "Страница
  // %1 из %2" they stand at 9 and 15, so the middle piece is mid(11, 4), which is " из ".
  const qsizetype one = pattern.indexOf(QStringLiteral("%1"));
  const qsizetype two = pattern.indexOf(QStringLiteral("%2"));
  xml.writeCharacters(pattern.left(one));
  // The 1 is the field's initial text; the word processor puts the real page number in its place,
  // and the count likewise.
  xml.writeTextElement(kTextNs, QStringLiteral("page-number"), QStringLiteral("1"));
  xml.writeCharacters(pattern.mid(one + 2, two - one - 2));
  xml.writeTextElement(kTextNs, QStringLiteral("page-count"), QStringLiteral("1"));
  xml.writeCharacters(pattern.mid(two + 2));
  xml.writeEndElement();  // p
  xml.writeEndElement();  // header
  xml.writeEndElement();  // master-page
  xml.writeEndElement();  // master-styles
  xml.writeEndElement();
  xml.writeEndDocument();
  return bytes;
}

// The names of the content's styles.
const QString kMonoStyle = QStringLiteral("Report");
// Like the report style, but starts a new page; the first line of each series' report uses it.
const QString kMonoFirstStyle = QStringLiteral("ReportFirst");
const QString kRuleStyle = QStringLiteral("ReportRule");
const QString kCellStyle = QStringLiteral("Cell");
const QString kTitleCellStyle = QStringLiteral("TitleCell");
const QString kCellTextStyle = QStringLiteral("CellText");
const QString kTitleTextStyle = QStringLiteral("TitleText");
const QString kChartStyle = QStringLiteral("Chart");
const QString kChartFrameStyle = QStringLiteral("ChartFrame");

// Defines the styles that the body names, and so runs before the body is written. Widths come from
// the measured table, and the font size must be the one measured for the report, since the tab
// stops are computed from it.
void WriteContentStyles(QXmlStreamWriter& xml, const TableLayout& table, qreal monoPoints) {
  xml.writeStartElement(kOfficeNs, QStringLiteral("automatic-styles"));
  // Shared by both report styles, so that the first line looks like those after it.
  const auto monoText = [&xml, monoPoints] {
    xml.writeAttribute(kStyleNs, QStringLiteral("font-name"), kMonoFamily);
    xml.writeAttribute(kFoNs, QStringLiteral("font-family"), QStringLiteral("'%1'").arg(kMonoFamily));
    xml.writeAttribute(kStyleNs, QStringLiteral("font-pitch"), QStringLiteral("fixed"));
    xml.writeAttribute(kFoNs, QStringLiteral("font-size"), Points(monoPoints));
  };
  // The report's tab stops across the text, at their characters.
  const auto tabStops = [&xml, monoPoints] {
    xml.writeStartElement(kStyleNs, QStringLiteral("tab-stops"));
    // Every glyph of the font has this width, so a character column turns into a distance by one
    // multiplication. At 9 pt the advance is 0.602 * 9 = 5.42 pt, and a stop at column 8 would be
    // written as 43.35pt.
    const qreal advance = kMonoAdvanceEm * monoPoints;
    // NextTabStop returns a column beyond the one it is given, so the loop moves on until a stop
    // reaches the right margin; that stop is not written.
    for (int column = NextTabStop(0); column * advance < TextWidthPoints(); column = NextTabStop(column)) {
      xml.writeEmptyElement(kStyleNs, QStringLiteral("tab-stop"));
      xml.writeAttribute(kStyleNs, QStringLiteral("position"), Points(column * advance));
    }
    xml.writeEndElement();
  };
  WriteParagraphStyle(xml, kMonoStyle, tabStops, monoText);
  WriteParagraphStyle(
      xml, kMonoFirstStyle,
      [&xml, &tabStops] {
        // Must come before the tab stops: once they have begun as a child element, the properties
        // element takes no more attributes.
        xml.writeAttribute(kFoNs, QStringLiteral("break-before"), QStringLiteral("page"));
        tabStops();
      },
      monoText);
  // A rule is an empty paragraph with a bottom border. The tiny font keeps it from taking the
  // height of a text line.
  WriteParagraphStyle(
      xml, kRuleStyle,
      [&xml] {
        xml.writeAttribute(kFoNs, QStringLiteral("border-bottom"), QStringLiteral("0.5pt solid #000000"));
        xml.writeAttribute(kFoNs, QStringLiteral("padding"), QStringLiteral("0mm"));
      },
      [&xml] { xml.writeAttribute(kFoNs, QStringLiteral("font-size"), QStringLiteral("2pt")); });
  WriteParagraphStyle(xml, kCellTextStyle, {}, {});
  WriteParagraphStyle(xml, kTitleTextStyle, {},
                      [&xml] { xml.writeAttribute(kFoNs, QStringLiteral("font-weight"), QStringLiteral("bold")); });
  WriteParagraphStyle(
      xml, kChartStyle, [&xml] { xml.writeAttribute(kFoNs, QStringLiteral("keep-with-next"), QStringLiteral("auto")); },
      {});
  // The table: a style per group for its width, one per column.
  for (size_t g = 0; g < table.groups.size(); ++g) {
    // The group's width is the sum of the columns it prints. PrintedColumns gives table column
    // numbers, which index the widths directly.
    qreal width = 0;
    for (const int c : vega::print::PrintedColumns(table.groups[g])) width += table.widths[static_cast<size_t>(c)];
    // Numbered from 1 in group order; WriteOdtTable builds the same names.
    StartStyle(xml, QStringLiteral("Table%1").arg(g + 1), QStringLiteral("table"));
    xml.writeEmptyElement(kStyleNs, QStringLiteral("table-properties"));
    xml.writeAttribute(kStyleNs, QStringLiteral("width"), Points(width));
    xml.writeAttribute(kTableNs, QStringLiteral("align"), QStringLiteral("left"));
    xml.writeAttribute(kFoNs, QStringLiteral("margin-bottom"), QStringLiteral("4mm"));
    xml.writeEndElement();
  }
  // Numbered by the column's place in the table, from 0, not by its place in a group. A column
  // printed in more than one group therefore keeps one style and one width.
  for (size_t c = 0; c < table.widths.size(); ++c) {
    StartStyle(xml, QStringLiteral("Column%1").arg(c), QStringLiteral("table-column"));
    xml.writeEmptyElement(kStyleNs, QStringLiteral("table-column-properties"));
    xml.writeAttribute(kStyleNs, QStringLiteral("column-width"), Points(table.widths[c]));
    xml.writeEndElement();
  }
  // The two cell styles differ in the shading alone; bold titles come from the paragraph style
  // inside the cell.
  for (const QString& name : {kCellStyle, kTitleCellStyle}) {
    StartStyle(xml, name, QStringLiteral("table-cell"));
    xml.writeEmptyElement(kStyleNs, QStringLiteral("table-cell-properties"));
    xml.writeAttribute(kFoNs, QStringLiteral("border"), QStringLiteral("0.5pt solid #8c8c8c"));
    xml.writeAttribute(kFoNs, QStringLiteral("padding"), QStringLiteral("0.8mm"));
    if (name == kTitleCellStyle) xml.writeAttribute(kFoNs, QStringLiteral("background-color"), QStringLiteral("#ebebeb"));
    xml.writeEndElement();
  }
  // The chart's frame stands in its paragraph like a character, so its height is placed relative
  // to the text's baseline.
  StartStyle(xml, kChartFrameStyle, QStringLiteral("graphic"));
  xml.writeEmptyElement(kStyleNs, QStringLiteral("graphic-properties"));
  xml.writeAttribute(kStyleNs, QStringLiteral("vertical-pos"), QStringLiteral("top"));
  xml.writeAttribute(kStyleNs, QStringLiteral("vertical-rel"), QStringLiteral("baseline"));
  xml.writeEndElement();
  xml.writeEndElement();  // automatic-styles
}

// A cell of the titles' row (shaded, bold), of column t (shaded) or of data.
enum class CellKind { kTitle, kLabel, kData };
void WriteCell(QXmlStreamWriter& xml, const QString& text, CellKind kind) {
  xml.writeStartElement(kTableNs, QStringLiteral("table-cell"));
  xml.writeAttribute(kTableNs, QStringLiteral("style-name"), kind == CellKind::kData ? kCellStyle : kTitleCellStyle);
  // Numbers are marked as strings too, so the word processor shows the table's text as it is, with
  // its own decimal mark and digits.
  xml.writeAttribute(kOfficeNs, QStringLiteral("value-type"), QStringLiteral("string"));
  xml.writeStartElement(kTextNs, QStringLiteral("p"));
  xml.writeAttribute(kTextNs, QStringLiteral("style-name"), kind == CellKind::kTitle ? kTitleTextStyle : kCellTextStyle);
  // Keeps repeated blanks in a cell, which plain characters would lose.
  WriteSpacedText(xml, text);
  xml.writeEndElement();
  xml.writeEndElement();
}

// Writes one table per column group, each over all the rows. Within a table the order is fixed:
// first the column elements, which carry the widths, then the header rows, then the data rows.
void WriteOdtTable(QXmlStreamWriter& xml, const WorkContent& work, const TableLayout& table) {
  for (size_t g = 0; g < table.groups.size(); ++g) {
    const std::vector<int> columns = vega::print::PrintedColumns(table.groups[g]);
    xml.writeStartElement(kTableNs, QStringLiteral("table"));
    xml.writeAttribute(kTableNs, QStringLiteral("name"), QStringLiteral("Table%1").arg(g + 1));
    xml.writeAttribute(kTableNs, QStringLiteral("style-name"), QStringLiteral("Table%1").arg(g + 1));
    for (const int c : columns) {
      xml.writeEmptyElement(kTableNs, QStringLiteral("table-column"));
      xml.writeAttribute(kTableNs, QStringLiteral("style-name"), QStringLiteral("Column%1").arg(c));
    }
    // The titles repeat on every page the table runs over.
    xml.writeStartElement(kTableNs, QStringLiteral("table-header-rows"));
    xml.writeStartElement(kTableNs, QStringLiteral("table-row"));
    for (const int c : columns) WriteCell(xml, work.Cell(c, 0), CellKind::kTitle);
    xml.writeEndElement();
    xml.writeEndElement();
    // Row 0 went into the header rows, so the data starts at 1; a table with titles alone gets no
    // data rows.
    for (int r = 1; r < work.table->RowCount(); ++r) {
      xml.writeStartElement(kTableNs, QStringLiteral("table-row"));
      for (const int c : columns) WriteCell(xml, work.Cell(c, r), c == 0 ? CellKind::kLabel : CellKind::kData);
      xml.writeEndElement();
    }
    xml.writeEndElement();
  }
}

// Writes each line as its own paragraph. Tabs stay tabs here, unlike in the HTML page, because the
// style carries the report's stops. An empty line gives an empty paragraph and keeps its height;
// an empty list writes nothing.
void WriteMonoLines(QXmlStreamWriter& xml, const QStringList& lines, bool firstOnNewPage) {
  for (qsizetype i = 0; i < lines.size(); ++i) {
    xml.writeStartElement(kTextNs, QStringLiteral("p"));
    if (IsRule(lines[i])) {
      xml.writeAttribute(kTextNs, QStringLiteral("style-name"), kRuleStyle);
    } else {
      xml.writeAttribute(kTextNs, QStringLiteral("style-name"), i == 0 && firstOnNewPage ? kMonoFirstStyle : kMonoStyle);
      WriteSpacedText(xml, lines[i]);
    }
    xml.writeEndElement();
  }
}

// Index 0 gives Pictures/chart1.png. The archive entry, the link in the body and the manifest all
// take the name from here, so they cannot drift apart.
QString PictureName(size_t series) { return QStringLiteral("Pictures/chart%1.png").arg(series + 1); }

void WriteChartFrame(QXmlStreamWriter& xml, size_t series) {
  xml.writeStartElement(kTextNs, QStringLiteral("p"));
  xml.writeAttribute(kTextNs, QStringLiteral("style-name"), kChartStyle);
  xml.writeStartElement(kDrawNs, QStringLiteral("frame"));
  xml.writeAttribute(kDrawNs, QStringLiteral("style-name"), kChartFrameStyle);
  xml.writeAttribute(kDrawNs, QStringLiteral("name"), QStringLiteral("chart%1").arg(series + 1));
  xml.writeAttribute(kTextNs, QStringLiteral("anchor-type"), QStringLiteral("as-char"));
  // The chart fills the text's width and keeps the layout's shape of 960 to 480: at a width of 700
  // pt it is 350 pt high.
  const qreal width = TextWidthPoints();
  xml.writeAttribute(kSvgNs, QStringLiteral("width"), Points(width));
  xml.writeAttribute(kSvgNs, QStringLiteral("height"),
                     Points(width * kWorkChartSize.height() / kWorkChartSize.width()));
  xml.writeEmptyElement(kDrawNs, QStringLiteral("image"));
  // The link is relative to the archive's root and names the entry that WorkOdt adds for the same
  // series.
  xml.writeAttribute(kXlinkNs, QStringLiteral("href"), PictureName(series));
  xml.writeAttribute(kXlinkNs, QStringLiteral("type"), QStringLiteral("simple"));
  xml.writeAttribute(kXlinkNs, QStringLiteral("show"), QStringLiteral("embed"));
  xml.writeAttribute(kXlinkNs, QStringLiteral("actuate"), QStringLiteral("onLoad"));
  xml.writeEndElement();  // frame
  xml.writeEndElement();  // p
}

// Lists the document itself as "/", the two XML parts and the pictures. The count must equal the
// number of pictures added to the archive, since the names are rebuilt from the index.
QByteArray OdtManifest(size_t pictures) {
  QByteArray bytes;
  QXmlStreamWriter xml(&bytes);
  xml.writeStartDocument();
  // Called before any element is open, so the declaration goes to the manifest element started
  // next.
  xml.writeNamespace(kManifestNs, QStringLiteral("manifest"));
  xml.writeStartElement(kManifestNs, QStringLiteral("manifest"));
  xml.writeAttribute(kManifestNs, QStringLiteral("version"), QStringLiteral("1.2"));
  const auto entry = [&xml](const QString& path, const QString& type) {
    xml.writeEmptyElement(kManifestNs, QStringLiteral("file-entry"));
    xml.writeAttribute(kManifestNs, QStringLiteral("full-path"), path);
    xml.writeAttribute(kManifestNs, QStringLiteral("media-type"), type);
  };
  entry(QStringLiteral("/"), QString::fromLatin1(kOdtMime));
  entry(QStringLiteral("content.xml"), QStringLiteral("text/xml"));
  entry(QStringLiteral("styles.xml"), QStringLiteral("text/xml"));
  for (size_t s = 0; s < pictures; ++s) entry(PictureName(s), QStringLiteral("image/png"));
  xml.writeEndElement();
  xml.writeEndDocument();
  return bytes;
}

// A zip archive made in memory, its entries compressed but for the first.
class ZipArchive {
 public:
  ZipArchive() {
    zip_error_init(&error_);
    source_ = zip_source_buffer_create(nullptr, 0, 0, &error_);
    if (source_ == nullptr) throw vega::Error(kNoDocument);
    // Takes a second reference to the source. The archive owns the first and gives it up on
    // closing, while Close still has to read the finished bytes from the source.
    zip_source_keep(source_);
    archive_ = zip_open_from_source(source_, ZIP_TRUNCATE, &error_);
    if (archive_ == nullptr) {
      zip_source_free(source_);
      throw vega::Error(kNoDocument);
    }
  }
  ~ZipArchive() {
    // Reached with an open archive when Close was not called or failed, for instance after the
    // user stopped the work; the entries are then dropped unwritten.
    if (archive_ != nullptr) zip_discard(archive_);
    zip_source_free(source_);
    zip_error_fini(&error_);
  }
  ZipArchive(const ZipArchive&) = delete;
  ZipArchive& operator=(const ZipArchive&) = delete;

  // Queues an entry under its path in the archive. Entries keep the order in which they are added,
  // and their data is read when Close runs, so an error in the data may show up there.
  void Add(const QString& name, QByteArray bytes, bool stored = false) {
    // The archive does not copy the bytes, so they are kept here until it is closed. The vector
    // may move its QByteArrays as it grows, but their heap data stays where it is, and so the
    // pointer handed over below stays valid.
    entries_.push_back(std::move(bytes));
    const QByteArray& kept = entries_.back();
    zip_source_t* entry = zip_source_buffer(archive_, kept.constData(), static_cast<zip_uint64_t>(kept.size()), 0);
    if (entry == nullptr) throw vega::Error(kNoDocument);
    const zip_int64_t index = zip_file_add(archive_, name.toUtf8().constData(), entry, ZIP_FL_ENC_UTF_8);
    // A source that was added belongs to the archive; one that was refused is still this method's
    // to free.
    if (index < 0) {
      zip_source_free(entry);
      throw vega::Error(kNoDocument);
    }
    if (stored) zip_set_file_compression(archive_, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
  }

  // Writes the archive into the memory source and returns its bytes. It ends the archive's use: no
  // entry can be added afterwards.
  QByteArray Close() {
    const int closed = zip_close(archive_);
    if (closed != 0) throw vega::Error(kNoDocument);
    // A successful zip_close has freed the archive, so the destructor must not discard it again.
    // After a failure the pointer stays, and the destructor does the discarding.
    archive_ = nullptr;
    // The entries have been read by now, so their bytes can go before the result is allocated.
    entries_.clear();
    zip_stat_t stat;
    if (zip_source_stat(source_, &stat) != 0 || zip_source_open(source_) != 0) throw vega::Error(kNoDocument);
    QByteArray bytes(static_cast<qsizetype>(stat.size), Qt::Uninitialized);
    const zip_int64_t read = zip_source_read(source_, bytes.data(), stat.size);
    zip_source_close(source_);
    // A short or failed read would return a damaged document, so it counts as an error.
    if (read != static_cast<zip_int64_t>(stat.size)) throw vega::Error(kNoDocument);
    return bytes;
  }

 private:
  zip_error_t error_;
  zip_source_t* source_ = nullptr;
  zip_t* archive_ = nullptr;
  // The entries' bytes, read when the archive is closed.
  std::vector<QByteArray> entries_;
};

}  // namespace

// Measures first, because the styles that open content.xml need the column widths and the font
// size. Errors and a stop leave by exception, and the archive is then discarded, so the caller
// gets either a whole document or none.
QByteArray WorkOdt(const WorkContent& work, const WorkSteps& steps) {
  const int total = static_cast<int>(work.series.size()) + 1;
  const TableLayout table = MeasureTable(work);
  const qreal monoPoints = MonoPoints(work);
  ZipArchive zip;
  // OpenDocument wants this entry first and uncompressed, so that the file's type can be read from
  // its opening bytes.
  zip.Add(QStringLiteral("mimetype"), QByteArray(kOdtMime), true);
  QByteArray content;
  QXmlStreamWriter xml(&content);
  StartOdfDocument(xml, QStringLiteral("document-content"));
  WriteContentStyles(xml, table, monoPoints);
  xml.writeStartElement(kOfficeNs, QStringLiteral("body"));
  xml.writeStartElement(kOfficeNs, QStringLiteral("text"));
  WriteOdtTable(xml, work, table);
  steps(1, total);
  // The body's text and the chart files are made side by side: the frame links to the picture by
  // name before the picture itself is added.
  for (size_t s = 0; s < work.series.size(); ++s) {
    const WorkSeries& series = work.series[s];
    WriteMonoLines(xml, series.report, true);
    WriteChartFrame(xml, s);
    WriteMonoLines(xml, series.analysis, false);
    zip.Add(PictureName(s), ChartPng(series));
    // The table was step 1, so series 0 reports 2 and the last one reports the total.
    steps(static_cast<int>(s) + 2, total);
  }
  xml.writeEndElement();  // text
  xml.writeEndElement();  // body
  xml.writeEndElement();
  xml.writeEndDocument();
  // Moved out after the XML writer has finished, since the writer appends to this very array. The
  // entry's place in the archive does not matter, unlike that of mimetype.
  zip.Add(QStringLiteral("content.xml"), std::move(content));
  zip.Add(QStringLiteral("styles.xml"), OdtStyles(work));
  zip.Add(QStringLiteral("META-INF/manifest.xml"), OdtManifest(work.series.size()));
  return zip.Close();
}
