// The work on paper and in files: the menu items, the PDF's text read back
// by pdftotext, the OpenDocument text's monospaced report and pictures, the
// HTML page's inline pictures, the print preview's pages, and Отмена, which
// leaves no file.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QImage>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTimer>
#include <QXmlStreamReader>
#include <QtTest>
#include <memory>
#include <zip.h>

#include "core/analysis_text.h"
#include "core/document.h"
#include "tests/ui/app_fixture.h"
#include "ui/analysis_window.h"
#include "ui/long_work.h"
#include "ui/main_window.h"
#include "ui/parameters_dialog.h"
#include "ui/report_window.h"
#include "ui/spin_edit.h"
#include "ui/text.h"
#include "ui/work_commands.h"
#include "ui/work_content.h"

namespace {

QByteArray ReadFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Words, as pdftotext and a reader see them: runs of blanks and tabs are one
// separator.
QStringList Words(const QString& text) {
  return text.split(QRegularExpression(QStringLiteral("[ \\t\\n\\f]+")), Qt::SkipEmptyParts);
}

// The report window's lines that stand on paper as text: the rule is drawn.
QStringList ReportLines() {
  QStringList lines;
  for (QTextBlock block = Form2->RichEdit1->document()->begin(); block.isValid(); block = block.next()) {
    const QString line = block.text();
    if (!line.trimmed().isEmpty() && line != QString(204, QLatin1Char('-'))) lines << line;
  }
  return lines;
}

// Whether `words` holds each line's words one after another, the lines in
// order; the first line not found when not.
QString FirstMissingLine(const QStringList& words, const QStringList& lines) {
  qsizetype from = 0;
  for (const QString& line : lines) {
    const QStringList wanted = Words(line);
    qsizetype at = from;
    for (; at + wanted.size() <= words.size(); ++at) {
      if (words.mid(at, wanted.size()) == wanted) break;
    }
    if (at + wanted.size() > words.size()) return line;
    from = at + wanted.size();
  }
  return QString();
}

QString PdfText(const QString& path) {
  QProcess pdftotext;
  pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
  if (!pdftotext.waitForFinished(60000) || pdftotext.exitCode() != 0) return QString();
  return QString::fromUtf8(pdftotext.readAllStandardOutput());
}

// The entries of a zip archive by name.
std::map<QString, QByteArray> Unzip(const QByteArray& bytes) {
  std::map<QString, QByteArray> entries;
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = zip_source_buffer_create(bytes.constData(), static_cast<zip_uint64_t>(bytes.size()), 0, &error);
  zip_t* archive = source == nullptr ? nullptr : zip_open_from_source(source, ZIP_RDONLY, &error);
  if (archive == nullptr) {
    if (source != nullptr) zip_source_free(source);
    return entries;
  }
  for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
    zip_stat_t stat;
    zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &stat);
    zip_file_t* file = zip_fopen_index(archive, static_cast<zip_uint64_t>(i), 0);
    QByteArray data(static_cast<qsizetype>(stat.size), Qt::Uninitialized);
    zip_fread(file, data.data(), stat.size);
    zip_fclose(file);
    entries[QString::fromUtf8(stat.name)] = data;
  }
  zip_close(archive);
  zip_error_fini(&error);
  return entries;
}

const QString kTextNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:text:1.0");
const QString kStyleNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:style:1.0");

// The content's paragraphs, their text with blanks and tabs as the word
// processor shows them, and the font of each paragraph style.
struct OdtContent {
  QList<std::pair<QString, QString>> paragraphs;  // style, text
  std::map<QString, QString> styleFonts;
  QStringList images;
};
OdtContent ReadContent(const QByteArray& xml) {
  const QString xlinkNs = QStringLiteral("http://www.w3.org/1999/xlink");
  const auto attribute = [](const QXmlStreamReader& reader, const QString& ns, const char* name) {
    return reader.attributes().value(ns, QString::fromLatin1(name)).toString();
  };
  OdtContent content;
  QXmlStreamReader reader(xml);
  QString style;
  QString text;
  QString styleName;
  int depth = 0;
  while (!reader.atEnd()) {
    reader.readNext();
    const bool inText = reader.namespaceUri() == kTextNs;
    const bool inStyle = reader.namespaceUri() == kStyleNs;
    if (reader.isStartElement()) {
      const QStringView name = reader.name();
      if (inStyle && name == u"style") styleName = attribute(reader, kStyleNs, "name");
      const QString font = attribute(reader, kStyleNs, "font-name");
      if (inStyle && name == u"text-properties" && !font.isEmpty()) content.styleFonts[styleName] = font;
      if (name == u"image") content.images << attribute(reader, xlinkNs, "href");
      if (inText && name == u"p" && depth++ == 0) {
        style = attribute(reader, kTextNs, "style-name");
        text.clear();
      }
      if (depth > 0 && inText && name == u"s") {
        text += QString(std::max(attribute(reader, kTextNs, "c").toInt(), 1), QLatin1Char(' '));
      }
      if (depth > 0 && inText && name == u"tab") text += QLatin1Char('\t');
    } else if (reader.isCharacters() && depth > 0) {
      text += reader.text();
    } else if (reader.isEndElement() && inText && reader.name() == u"p" && --depth == 0) {
      content.paragraphs.append({style, text});
    }
  }
  return content;
}

// Presses Отмена of the progress dialog, shown at the work's first step.
void CancelWork() {
  SetLongWorkDialogDelay(0);
  QTimer::singleShot(0, qApp, [] {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      auto* progress = qobject_cast<QProgressDialog*>(widget);
      if (progress != nullptr && progress->isVisible()) progress->findChild<QPushButton*>()->click();
    }
  });
}

}  // namespace

class PrintTest : public QObject {
  Q_OBJECT

 private slots:
  void cleanup() {
    app_.reset();
    SetLongWorkDialogDelay(kLongWorkDialogMs);
  }

  void menuItems();
  void pdfHoldsTheWork_data();
  void pdfHoldsTheWork();
  void odtReportIsMonospacedWithItsPictures();
  void htmlHoldsItsPicturesInline();
  void previewShowsThePages();
  void cancelledPreviewCloses();
  void cancelledPrintJobIsAborted();
  void cancelLeavesNoFile_data();
  void cancelLeavesNoFile();

 private:
  // A years table (2010 ...) of `rows` observations and `series` series
  // named "Выпуск <k>", calculated when `calculated`.
  void start(int rows, int series, bool calculated);

  std::unique_ptr<AppFixture> app_;
};

void PrintTest::start(int rows, int series, bool calculated) {
  app_ = std::make_unique<AppFixture>();
  app_->Start([=] {
    Form3->CSpinEdit1->setValue(rows);
    Form3->CSpinEdit2->setValue(series);
    PressOk();
  });
  vega::Document& document = app_->document();
  for (int r = 1; r <= rows; ++r) document.Type(0, r, std::to_string(2009 + r));
  for (int c = 1; c <= series; ++c) {
    document.Type(c, 0, ToCp1251(QStringLiteral("Выпуск %1").arg(c)));
    for (int r = 1; r <= rows; ++r) document.Type(c, r, std::to_string((r * 7 + c * 3) % 11 + r * c));
  }
  if (calculated) Form1->Rasch->trigger();
}

void PrintTest::menuItems() {
  start(5, 1, false);
  QStringList items;
  for (QAction* action : Form1->N1->actions()) items << (action->isSeparator() ? QStringLiteral("-") : action->text());
  // After "Сохранить как…", between separators; the recent files follow.
  QCOMPARE(items.mid(0, 8), (QStringList{"Очистить", "Открыть", "Сохранить", "Сохранить как…", "-", "Печать…",
                                        "Экспорт в PDF…", "-"}));
  QCOMPARE(items.constLast(), QStringLiteral("Выход"));
  QCOMPARE(Form1->Rprint->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));
  QCOMPARE(Form1->Rprint->shortcutContext(), Qt::ApplicationShortcut);
  QVERIFY(Form1->Rpdf->shortcut().isEmpty());
}

void PrintTest::pdfHoldsTheWork_data() {
  QTest::addColumn<bool>("calculated");
  QTest::addColumn<bool>("analysed");
  QTest::newRow("before any calculation: the table alone") << false << false;
  QTest::newRow("calculated: the report and the charts") << true << false;
  QTest::newRow("the analysis opened: and the analyses") << true << true;
}

void PrintTest::pdfHoldsTheWork() {
  QFETCH(bool, calculated);
  QFETCH(bool, analysed);
  QTemporaryDir dir;
  start(14, 2, calculated);
  if (analysed) Form1->Ranalysis->trigger();
  const QString path = dir.filePath(QStringLiteral("работа.pdf"));
  app_->seam.answers << path;
  Form1->Rpdf->trigger();
  QCOMPARE(app_->seam.dialogs.size(), 1);
  QCOMPARE(app_->seam.dialogs[0].title, QStringLiteral("Экспорт в PDF"));
  QCOMPARE(app_->seam.dialogs[0].proposed, QStringLiteral("Таблица1.pdf"));
  QCOMPARE(app_->seam.dialogs[0].filter, QStringLiteral("Документ PDF (*.pdf)"));

  const QString text = PdfText(path);
  QVERIFY2(!text.isEmpty(), "pdftotext read nothing");
  const QStringList words = Words(text);
  // The header on every page, the table's titles and labels.
  const int pages = static_cast<int>(text.count(QLatin1Char('\f')));
  QVERIFY(pages >= 1);
  QVERIFY(text.contains(QStringLiteral("Таблица1")));
  QVERIFY(text.contains(QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"))));
  for (int page = 1; page <= pages; ++page) QVERIFY(text.contains(QStringLiteral("Страница %1 из %2").arg(page).arg(pages)));
  QCOMPARE(FirstMissingLine(words, {"t/Y Выпуск 1 Выпуск 2", "2010", "2023"}), QString());
  if (!calculated) {
    QCOMPARE(pages, 1);
    QVERIFY(!text.contains(QStringLiteral("Метод экстраполяции")));
    return;
  }
  // Every line of every series' report, word by word, in order.
  const QStringList lines = ReportLines();
  QCOMPARE(FirstMissingLine(words, lines.mid(1)), QString());
  // The charts: each series' name in its title, the lines' names.
  for (const QString& name : {QStringLiteral("Выпуск 1"), QStringLiteral("Выпуск 2")}) {
    QVERIFY2(text.contains(QStringLiteral("График прогноза: ") + name), qPrintable(name));
  }
  QVERIFY(text.contains(QStringLiteral("Фактические значения")));
  QVERIFY(text.contains(QStringLiteral("Границы прогноза")));
  // The forecast positions by their labels, which only the charts' axes
  // print (the table ends at 2023, the report counts t = 15, 16).
  const QString report = ReportLines().join(QLatin1Char('\n'));
  for (const QString& label : {QStringLiteral("2024"), QStringLiteral("2025")}) {
    QVERIFY(!report.contains(label));
    QVERIFY2(words.count(label) >= 2, qPrintable(label));
  }
  // The analysis of each series, line by line, only once its window was
  // opened for this calculation.
  QStringList analysis;
  for (const vega::SeriesAnalysis& series : Form1->AnalysisWindow1()->Analyses()) {
    const std::string block = vega::analysis_text::SeriesText(series, app_->document().Separators().decimal);
    for (const QString& line : FromCp1251(block).split(QLatin1Char('\n'))) {
      if (!line.trimmed().isEmpty()) analysis << line;
    }
  }
  QVERIFY(!analysis.isEmpty());
  QCOMPARE(FirstMissingLine(words, analysis).isEmpty(), analysed);
  QCOMPARE(text.contains(QStringLiteral("Критерий Дарбина")), analysed);
}

void PrintTest::odtReportIsMonospacedWithItsPictures() {
  QTemporaryDir dir;
  start(14, 2, true);
  const QString path = dir.filePath(QStringLiteral("работа.odt"));
  app_->seam.answers << path;
  app_->seam.filterAnswers << QStringLiteral("Документ ODF (*.odt)");
  Form2->SaveReportAction->trigger();
  const std::map<QString, QByteArray> entries = Unzip(ReadFile(path));
  QVERIFY(entries.count(QStringLiteral("content.xml")) == 1);
  QCOMPARE(entries.at(QStringLiteral("mimetype")), QByteArray("application/vnd.oasis.opendocument.text"));
  const OdtContent content = ReadContent(entries.at(QStringLiteral("content.xml")));

  // The report's lines, tabs and blanks kept, each in a monospaced style.
  QStringList reportLines;
  for (const auto& [style, text] : content.paragraphs) {
    const auto font = content.styleFonts.find(style);
    const bool mono = font != content.styleFonts.end() && font->second == QStringLiteral("DejaVu Sans Mono");
    if (mono && !text.trimmed().isEmpty()) reportLines << text;
  }
  QCOMPARE(reportLines, ReportLines().mid(1));
  // The charts, embedded.
  QCOMPARE(content.images, (QStringList{"Pictures/chart1.png", "Pictures/chart2.png"}));
  for (const QString& image : content.images) {
    QVERIFY(entries.count(image) == 1);
    QVERIFY(!QImage::fromData(entries.at(image), "PNG").isNull());
    QVERIFY(entries.at(QStringLiteral("META-INF/manifest.xml")).contains(image.toUtf8()));
  }
  // The header with the page fields.
  QVERIFY(entries.at(QStringLiteral("styles.xml")).contains("text:page-count"));
}

void PrintTest::htmlHoldsItsPicturesInline() {
  QTemporaryDir dir;
  start(14, 2, true);
  const QString path = dir.filePath(QStringLiteral("работа.html"));
  app_->seam.answers << path;
  app_->seam.filterAnswers << QStringLiteral("Веб-страница HTML (*.html)");
  Form2->SaveReportAction->trigger();
  const QString html = QString::fromUtf8(ReadFile(path));
  QVERIFY(html.startsWith(QStringLiteral("<!DOCTYPE html>")));
  const QRegularExpression source(QStringLiteral("src=\"([^\"]*)\""));
  QStringList sources;
  for (const QRegularExpressionMatch& match : source.globalMatch(html)) sources << match.captured(1);
  QCOMPARE(sources.size(), 2);
  for (const QString& address : sources) {
    QVERIFY(address.startsWith(QStringLiteral("data:image/png;base64,")));
    const QByteArray png = QByteArray::fromBase64(address.mid(22).toLatin1());
    QVERIFY(!QImage::fromData(png, "PNG").isNull());
  }
  QVERIFY(!html.contains(QStringLiteral("href=")));
  // The report's words, as on paper.
  QString shown = html;
  shown.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
  QCOMPARE(FirstMissingLine(Words(shown.replace(QStringLiteral("&gt;"), QStringLiteral(">"))), ReportLines().mid(1)),
           QString());
}

void PrintTest::previewShowsThePages() {
  start(14, 2, true);
  int pages = 0;
  // The preview comes up once its pages are painted.
  QTimer poll;
  connect(&poll, &QTimer::timeout, this, [&pages] {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      auto* preview = widget->findChild<QPrintPreviewWidget*>();
      if (preview == nullptr || !widget->isVisible() || preview->pageCount() == 0) continue;
      pages = preview->pageCount();
      widget->close();
    }
  });
  poll.start(50);
  Form1->Rprint->trigger();
  // The pages of the PDF: the table, each series' report and its chart.
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("работа.pdf"));
  app_->seam.answers << path;
  Form1->Rpdf->trigger();
  QVERIFY(pages >= 3);
  QCOMPARE(pages, PdfText(path).count(QLatin1Char('\f')));
}

// Отмена while the pages are prepared: the preview goes, the program goes on.
void PrintTest::cancelledPreviewCloses() {
  start(14, 2, true);
  CancelWork();
  QTimer guard;
  bool shown = false;
  connect(&guard, &QTimer::timeout, this, [&shown] {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (widget->findChild<QPrintPreviewWidget*>() != nullptr && widget->isVisible()) {
        shown = true;
        widget->close();
      }
    }
  });
  guard.start(1000);
  Form1->Rprint->trigger();
  QVERIFY(!shown);
  QVERIFY(Form1->isVisible());
}

// A print job stopped half-way prints nothing: the printer's file is gone.
void PrintTest::cancelledPrintJobIsAborted() {
  QTemporaryDir dir;
  start(14, 2, true);
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(dir.filePath(QStringLiteral("задание.pdf")));
  CancelWork();
  QVERIFY(!Form2->Work()->PrintOn(printer, Form2->Work()->Gather(), Form1));
  QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList());
}

void PrintTest::cancelLeavesNoFile_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("filter");
  QTest::newRow("PDF") << QStringLiteral("работа.pdf") << QString();
  QTest::newRow("ODT") << QStringLiteral("работа.odt") << QStringLiteral("Документ ODF (*.odt)");
  QTest::newRow("HTML") << QStringLiteral("работа.html") << QStringLiteral("Веб-страница HTML (*.html)");
}

void PrintTest::cancelLeavesNoFile() {
  QFETCH(QString, name);
  QFETCH(QString, filter);
  QTemporaryDir dir;
  start(14, 2, true);
  const QString kept = WriteFile(dir.path(), QStringLiteral("прежний.") + QFileInfo(name).suffix(), "before");
  for (const QString& path : {dir.filePath(name), kept}) {
    app_->seam.answers << path;
    CancelWork();
    if (filter.isEmpty()) {
      Form1->Rpdf->trigger();
    } else {
      app_->seam.filterAnswers << filter;
      Form2->SaveReportAction->trigger();
    }
  }
  // No new file, no temporary file, the old file as it was.
  QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(kept).fileName()});
  QCOMPARE(ReadFile(kept), QByteArray("before"));
}

QTEST_MAIN(PrintTest)
#include "print_test.moc"
