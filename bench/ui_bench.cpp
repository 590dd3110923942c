// The windows' speed on the largest table: eight figures in milliseconds,
// each the median of several runs, every run timed until the window is
// painted (grab() after the change). Beside the program's own commands, the
// floors: what a bare Qt control of the same size takes for the same text
// or points. Run with QT_QPA_PLATFORM=offscreen.
#include <QApplication>
#include <QClipboard>
#include <QChart>
#include <QChartView>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QLineSeries>
#include <QPlainTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QValueAxis>
#include <algorithm>
#include <clocale>
#include <cstdio>
#include <functional>
#include <utility>
#include <vector>

#include "bench/bench_table.h"
#include "ui/app_windows.h"
#include "ui/chart_window.h"
#include "ui/data_grid.h"
#include "ui/main_window.h"
#include "ui/report_window.h"
#include "ui/seam.h"
#include "ui/table_history.h"

namespace {

// One run first, untimed, so that fonts and caches are warm.
constexpr int kRuns = 11;

// The median time of `runs` runs of a step, each ending with the window
// painted.
double MedianMs(const std::function<void(int)>& step, QWidget& window) {
  const auto timed = [&](int run) {
    QElapsedTimer timer;
    timer.start();
    step(run);
    QApplication::processEvents();
    window.grab();
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
  };
  timed(-1);
  std::vector<double> ms;
  for (int run = 0; run < kRuns; ++run) ms.push_back(timed(run));
  std::nth_element(ms.begin(), ms.begin() + kRuns / 2, ms.end());
  return ms[kRuns / 2];
}

void Print(const char* name, double ms) { std::printf("%s %.1f\n", name, ms); }

// Answers every file dialog with one file and every message with nothing.
class FileSeam : public UiSeam {
 public:
  explicit FileSeam(QString fileName) : fileName_(std::move(fileName)) { SetSeam(this); }
  ~FileSeam() override { SetSeam(nullptr); }
  FileSeam(const FileSeam&) = delete;
  FileSeam& operator=(const FileSeam&) = delete;
  void ShowMessage(QWidget*, const QString&, const QString&, QMessageBox::Icon) override {}
  QMessageBox::StandardButton Ask(QWidget*, const QString&, const QString&, const QList<Choice>&,
                                  QMessageBox::StandardButton escape) override {
    return escape;
  }
  QString RunFileDialog(QFileDialog&) override { return fileName_; }
  bool OpenUrl(const QUrl&) override { return false; }
  void OpenDocument(const QString&, QObject*, std::function<void()>) override {}

 private:
  QString fileName_;
};

// A CSV file as a spreadsheet saves the largest table: names in the header,
// years in column t.
QByteArray LargestCsv() {
  QByteArray bytes = "\xEF\xBB\xBF\xD0\x93\xD0\xBE\xD0\xB4";  // "Год"
  for (int c = 1; c <= vega::kMaxSeriesCount; ++c) bytes += ";\xD0\xA0\xD1\x8F\xD0\xB4 " + QByteArray::number(c);
  bytes += "\r\n";
  for (int r = 1; r <= vega::kMaxDataRows; ++r) {
    bytes += QByteArray::number(1400 + r);
    for (int c = 1; c <= vega::kMaxSeriesCount; ++c) bytes += ";" + QByteArray::number(100 + c * 3 + r / 7) + ".25";
    bytes += "\r\n";
  }
  return bytes;
}

// The open command (Ctrl+O) of the largest CSV, its dialog answered at once,
// until the main window shows the table.
bool MeasureOpen(const QString& fileName, const vega::DataTable& table) {
  FileSeam seam(fileName);
  Print("open_csv", MedianMs([](int) { Form1->Ropen->trigger(); }, *Form1));
  // A refused file would be quick too.
  return table.ColCount() == vega::kMaxSeriesCount + 1 && table.RowCount() == vega::kMaxDataRows + 1 &&
         table.Cell(0, 1) == "1401";
}

double Median(std::vector<double> ms) {
  std::nth_element(ms.begin(), ms.begin() + static_cast<long>(ms.size() / 2), ms.end());
  return ms[ms.size() / 2];
}

// A 600 x 50 block from the clipboard pasted into the start-up table of 5
// rows and 1 series, growing it; then the paste undone. Each timed until the
// main window is painted; the undo leaves the start-up table for the next run.
void MeasurePaste(vega::Document& document) {
  document.StartParameters();
  document.SetDataRows(vega::kDefaultDataRows);
  document.SetSeriesCount(vega::kDefaultSeriesCount);
  document.ApplyParameters();
  document.FinishParameters();
  document.Start();
  QString block;
  for (int r = 1; r <= vega::kMaxDataRows; ++r) {
    for (int c = 1; c <= vega::kMaxSeriesCount; ++c) {
      block += QString::number(100 + c * 3 + r / 7) + QLatin1Char(c < vega::kMaxSeriesCount ? '\t' : '\n');
    }
  }
  QGuiApplication::clipboard()->setText(block);
  Form1->StringGrid1->selectCells(QRect(1, 1, 1, 1));
  const auto timed = [](QAction* action) {
    QElapsedTimer timer;
    timer.start();
    action->trigger();
    QApplication::processEvents();
    Form1->grab();
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
  };
  std::vector<double> paste;
  std::vector<double> undo;
  for (int run = -1; run < kRuns; ++run) {
    Form1->StringGrid1->selectCells(QRect(1, 1, 1, 1));
    const double pasteMs = timed(Form1->Rpaste);
    if (document.Table().RowCount() != vega::kMaxDataRows + 1) std::fprintf(stderr, "the paste did not grow the table\n");
    const double undoMs = timed(Form1->Rundo);
    if (document.Table().RowCount() != vega::kDefaultDataRows + 1) std::fprintf(stderr, "the undo left another shape\n");
    if (run < 0) continue;
    paste.push_back(pasteMs);
    undo.push_back(undoMs);
  }
  Print("paste_block", Median(paste));
  Print("undo_paste", Median(undo));
}

// The calculate command through the main window, until the report window,
// maximized, shows the new text; then one setPlainText of the same text into
// a bare control of the same size, font and wrapping.
void MeasureReport() {
  Print("calculate_and_show", MedianMs([](int) { Form1->Rasch->trigger(); }, *Form2));
  const QPlainTextEdit& shown = *Form2->RichEdit1;
  const QString text = shown.toPlainText();
  QPlainTextEdit bare;
  bare.setFont(shown.font());
  bare.setLineWrapMode(shown.lineWrapMode());
  bare.resize(shown.size());
  bare.show();
  Print("report_floor", MedianMs([&](int) { bare.setPlainText(text); }, bare));
}

// The chart window's next-series command with the marks off and then on,
// and between them a bare chart view of the same size given the points of
// two pages in turn by replace(). Runs inside the window's modal loop.
void MeasureChart() {
  const auto next = [](int) { Form4->ToolButton2->click(); };
  QList<QPointF> actual[2];
  QList<QPointF> trend[2];
  const auto keepPage = [&](size_t which) {
    actual[which] = Form4->Series1->points();
    trend[which] = Form4->Series2->points();
  };
  const double page = MedianMs(next, *Form4);
  keepPage(0);
  next(0);
  keepPage(1);

  auto* chart = new QChart;
  auto* actualSeries = new QLineSeries;
  auto* trendSeries = new QLineSeries;
  actualSeries->replace(actual[0]);
  trendSeries->replace(trend[0]);
  chart->addSeries(actualSeries);
  chart->addSeries(trendSeries);
  chart->createDefaultAxes();
  QChartView bare(chart);
  bare.setRenderHint(QPainter::Antialiasing);
  bare.resize(Form4->Chart1->size());
  bare.show();
  const double floor = MedianMs(
      [&](int run) {
        const size_t which = static_cast<size_t>(run + 1) % 2;
        actualSeries->replace(actual[which]);
        trendSeries->replace(trend[which]);
      },
      bare);

  Form4->ToolButton3->click();
  const double withMarks = MedianMs(next, *Form4);
  Print("chart_page", page);
  Print("chart_floor", floor);
  Print("chart_page_marks", withMarks);
  Form4->close();
}

}  // namespace

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  const vega::LocaleSeparators separators = vega::LocaleSeparatorsOf(*std::localeconv());
  std::setlocale(LC_NUMERIC, "C");
  AppWindows windows(separators);
  QTemporaryDir folder;
  const QString csv = folder.filePath(QStringLiteral("largest.csv"));
  QFile file(csv);
  if (!file.open(QIODevice::WriteOnly) || file.write(LargestCsv()) < 0) return 1;
  file.close();
  // Started with the file, the main window comes up without the dialog.
  Form1->SetStartFile(csv);
  Form1->show();
  if (!MeasureOpen(csv, windows.document().Table())) {
    std::fprintf(stderr, "the CSV file did not open as the table\n");
    return 1;
  }
  MeasurePaste(windows.document());
  FillLargestTable(windows.document());
  MeasureReport();
  // The chart command opens its window modally: the figures are taken once
  // its loop runs.
  QTimer::singleShot(0, &application, MeasureChart);
  Form4->RgraphExecute();
  return 0;
}
