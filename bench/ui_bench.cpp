// The windows' speed on the largest table: figures in milliseconds, each
// the median of several runs, every run timed until the window is painted
// (grab() after the change). Beside the program's own commands, the floors:
// what a bare Qt control of the same size takes for the same text or points.
// The start-up figures time processes of their own, from just before the
// start to the first paint of the first window: the program's, without a
// file (the parameters dialog) and with the largest CSV file (the main
// window), each beside a bare Qt program showing a window of the same size
// (startup_floor). Where a figure has a floor paired run by run, the median
// of the paired ratios follows as NAME_ratio. Last, the open of a CSV file
// of almost 256 MiB as long work: its time, and the longest an event waited
// meanwhile. Run with QT_QPA_PLATFORM=offscreen.
#include <QApplication>
#include <QClipboard>
#include <QChart>
#include <QChartView>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QLineSeries>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QValueAxis>
#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "bench/bench_table.h"
#include "bench/first_paint.h"
#include "ui/app_windows.h"
#include "ui/chart_window.h"
#include "ui/data_grid.h"
#include "ui/long_work.h"
#include "ui/main_window.h"
#include "ui/parameters_dialog.h"
#include "ui/report_window.h"
#include "ui/seam.h"
#include "ui/table_history.h"

extern char** environ;

namespace {

// One run first, untimed, so that fonts and caches are warm.
constexpr int kRuns = 21;
// The first of ui_bench's arguments in a start-up child.
constexpr const char* kStartupChild = "--startup-child";

double Median(std::vector<double> values) {
  std::nth_element(values.begin(), values.begin() + static_cast<long>(values.size() / 2), values.end());
  return values[values.size() / 2];
}

// The time of one run of a step, ending with the window painted.
double TimedMs(const std::function<void()>& step, QWidget& window) {
  QElapsedTimer timer;
  timer.start();
  step();
  QApplication::processEvents();
  window.grab();
  return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

// The median time of `kRuns` runs of a step.
double MedianMs(const std::function<void(int)>& step, QWidget& window) {
  TimedMs([&] { step(-1); }, window);
  std::vector<double> ms;
  for (int run = 0; run < kRuns; ++run) ms.push_back(TimedMs([&] { step(run); }, window));
  return Median(ms);
}

void Print(const char* name, double ms) { std::printf("%s %.1f\n", name, ms); }

// A figure and its floor, measured in pairs: their medians and the median
// of the pairs' ratios.
void PrintPaired(const std::string& name, const std::string& floorName, const std::vector<double>& measured,
                 const std::vector<double>& floor) {
  std::vector<double> ratios;
  for (size_t i = 0; i < measured.size(); ++i) ratios.push_back(measured[i] / floor[i]);
  Print(name.c_str(), Median(measured));
  Print(floorName.c_str(), Median(floor));
  std::printf("%s_ratio %.2f\n", name.c_str(), Median(ratios));
}

// Answers every file dialog with one file and every message with nothing.
class FileSeam : public UiSeam {
 public:
  explicit FileSeam(QString fileName) : fileName_(std::move(fileName)) { SetSeam(this); }
  ~FileSeam() override { SetSeam(nullptr); }
  FileSeam(const FileSeam&) = delete;
  FileSeam& operator=(const FileSeam&) = delete;
  void ShowMessage(QWidget*, const QString&, const QString&, QMessageBox::Icon, const QString&) override {}
  QMessageBox::StandardButton Ask(QWidget*, const QString&, const QString&, const QList<Choice>&,
                                  QMessageBox::StandardButton escape, QMessageBox::Icon,
                                  QMessageBox::StandardButton) override {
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
// maximized, shows the new text, paired with one setPlainText of the same
// text into a bare control of the same size, font and wrapping; which of
// the two goes first alternates.
void MeasureReport() {
  const auto calculate = [] { Form1->Rasch->trigger(); };
  TimedMs(calculate, *Form2);
  const QPlainTextEdit& shown = *Form2->RichEdit1;
  const QString text = shown.toPlainText();
  QPlainTextEdit bare;
  bare.setFont(shown.font());
  bare.setLineWrapMode(shown.lineWrapMode());
  bare.resize(shown.size());
  bare.show();
  const auto setText = [&] { bare.setPlainText(text); };
  TimedMs(setText, bare);
  std::vector<double> measured;
  std::vector<double> floor;
  for (int run = 0; run < kRuns; ++run) {
    if (run % 2 == 0) measured.push_back(TimedMs(calculate, *Form2));
    floor.push_back(TimedMs(setText, bare));
    if (run % 2 != 0) measured.push_back(TimedMs(calculate, *Form2));
  }
  PrintPaired("calculate_and_show", "report_floor", measured, floor);
}

// The chart window's next-series command with the marks off and then on,
// and between them a bare chart view of the same size given the points of
// two pages in turn by replace(), with the window open beside the others.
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

// Posts itself again each time it is handled: the longest one waited is the
// longest the windows went without looking at their events.
class WaitProbe : public QObject {
 public:
  void Start() {
    clock_.start();
    Post();
  }
  void Stop() { stopped_ = true; }
  double LongestMs() const { return static_cast<double>(longestNs_) / 1e6; }
  // Of the waits that ended while the work ran.
  double LongestInWorkMs() const { return static_cast<double>(longestInWorkNs_) / 1e6; }
  long long Handled() const { return handled_; }

 protected:
  bool event(QEvent* event) override {
    if (event->type() != kProbe) return QObject::event(event);
    const qint64 waited = clock_.nsecsElapsed() - postedAtNs_;
    longestNs_ = std::max(longestNs_, waited);
    if (LongWorkUnderWay()) longestInWorkNs_ = std::max(longestInWorkNs_, waited);
    ++handled_;
    if (!stopped_) Post();
    return true;
  }

 private:
  static constexpr QEvent::Type kProbe = QEvent::User;
  void Post() {
    postedAtNs_ = clock_.nsecsElapsed();
    QCoreApplication::postEvent(this, new QEvent(kProbe));
  }

  QElapsedTimer clock_;
  qint64 postedAtNs_ = 0;
  qint64 longestNs_ = 0;
  qint64 longestInWorkNs_ = 0;
  long long handled_ = 0;
  bool stopped_ = false;
};

// A CSV file of the largest shape just under the file limit: cells of
// almost 9,000 digits, as a spreadsheet's long texts would be.
bool WriteLongCsv(const QString& fileName) {
  constexpr std::int64_t kCells = std::int64_t{vega::kMaxDataRows} * vega::kMaxSeriesCount;
  const QByteArray cell =
      "1," + QByteArray(static_cast<int>((vega::kMaxTableFileBytes - 65536) / kCells - 4), '7');
  QFile file(fileName);
  if (!file.open(QIODevice::WriteOnly)) return false;
  QByteArray row = "t";
  for (int c = 1; c <= vega::kMaxSeriesCount; ++c) row += ";Y" + QByteArray::number(c);
  file.write(row + "\r\n");
  for (int r = 1; r <= vega::kMaxDataRows; ++r) {
    row = QByteArray::number(r);
    for (int c = 1; c <= vega::kMaxSeriesCount; ++c) row += ";" + cell;
    if (file.write(row + "\r\n") != row.size() + 2) return false;
  }
  return true;
}

// Ctrl+O of the long file, its dialog answered at once, until the window is
// painted; the events posted meanwhile, until the window has painted its
// new table, wait in turn (the grab() that ends the timing is the
// benchmark's own painting, and no event waits for it).
bool MeasureLongOpen(const QString& fileName, const vega::DataTable& table) {
  FileSeam seam(fileName);
  WaitProbe probe;
  QElapsedTimer timer;
  probe.Start();
  timer.start();
  Form1->Ropen->trigger();
  QApplication::processEvents();
  probe.Stop();
  QApplication::processEvents();
  Form1->grab();
  const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
  std::printf("open_256mib_file_mib %.1f\n", static_cast<double>(QFileInfo(fileName).size()) / (1024.0 * 1024.0));
  Print("open_256mib", ms);
  Print("open_256mib_longest_wait", probe.LongestMs());
  Print("open_256mib_longest_wait_reading", probe.LongestInWorkMs());
  std::printf("open_256mib_events %lld\n", probe.Handled());
  return table.ColCount() == vega::kMaxSeriesCount + 1 && table.RowCount() == vega::kMaxDataRows + 1;
}

// A start-up child: the program's start as ui/main.cpp makes it, with the
// file when one is named, until its first window is painted.
//
//   ui_bench --startup-child START_NS [FILE]
int StartupChild(int argc, char* argv[]) {
  const long long startNs = std::atoll(argv[2]);
  const char* fileName = argc > 3 ? argv[3] : nullptr;
  QApplication application(argc, argv);
  const vega::LocaleSeparators separators = vega::LocaleSeparatorsOf(*std::localeconv());
  std::setlocale(LC_NUMERIC, "C");
  AppWindows windows(separators);
  if (fileName != nullptr) Form1->SetStartFile(QFile::decodeName(fileName));
  FirstPaint watch(fileName != nullptr ? static_cast<QWidget&>(*Form1) : *Form3, startNs);
  Form1->show();
  QApplication::exec();
  return 1;  // the window was never painted
}

struct Painted {
  double ms = 0;
  QSize size;
};

// Starts `arguments` as a child process, its clock argument (at `clockAt`)
// read just before the start, and waits for the child's report.
std::optional<Painted> RunStartup(std::vector<std::string> arguments, size_t clockAt) {
  int report[2];
  if (pipe(report) != 0) return std::nullopt;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, report[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, report[0]);
  posix_spawn_file_actions_addclose(&actions, report[1]);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv;
  arguments[clockAt] = std::to_string(SteadyNs());
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  const bool started = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0;
  posix_spawn_file_actions_destroy(&actions);
  close(report[1]);
  std::string text;
  char buffer[256];
  for (ssize_t n; started && (n = read(report[0], buffer, sizeof buffer)) > 0;) {
    text.append(buffer, static_cast<size_t>(n));
  }
  close(report[0]);
  int status = 0;
  if (!started || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    return std::nullopt;
  }
  Painted painted;
  int width = 0;
  int height = 0;
  if (std::sscanf(text.c_str(), "%lf %d %d", &painted.ms, &width, &height) != 3) return std::nullopt;
  painted.size = QSize(width, height);
  return painted;
}

// The program's start-up without a file and with `csv`, each paired run by
// run with the bare program's of the same window size; which of a pair
// goes first alternates. False when a child failed.
bool MeasureStartup(const QString& csv) {
  struct Case {
    const char* name;
    const char* floorName;
    std::vector<std::string> program;
    const char* floorKind;
    std::vector<double> measured;
    std::vector<double> floor;
  };
  const std::string self = QCoreApplication::applicationFilePath().toStdString();
  Case cases[] = {
      {"startup_dialog", "startup_dialog_floor", {self, kStartupChild, ""}, "dialog", {}, {}},
      {"startup_file", "startup_file_floor", {self, kStartupChild, "", QFile::encodeName(csv).toStdString()}, "table",
       {}, {}},
  };
  for (Case& c : cases) {
    // The first run, untimed, also tells the window's size.
    const std::optional<Painted> first = RunStartup(c.program, 2);
    if (!first) return false;
    const std::vector<std::string> floorProgram = {VEGA_STARTUP_FLOOR_PATH, c.floorKind,
                                                   std::to_string(first->size.width()),
                                                   std::to_string(first->size.height()), ""};
    if (!RunStartup(floorProgram, 4)) return false;
    for (int run = 0; run < kRuns; ++run) {
      std::optional<Painted> measured;
      std::optional<Painted> floor;
      if (run % 2 == 0) measured = RunStartup(c.program, 2);
      floor = RunStartup(floorProgram, 4);
      if (run % 2 != 0) measured = RunStartup(c.program, 2);
      if (!measured || !floor) return false;
      c.measured.push_back(measured->ms);
      c.floor.push_back(floor->ms);
    }
    PrintPaired(c.name, c.floorName, c.measured, c.floor);
  }
  return true;
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc >= 3 && std::strcmp(argv[1], kStartupChild) == 0) return StartupChild(argc, argv);
  // The children, like the windows here, start as on a first run: no
  // settings, no recovery copies.
  QTemporaryDir home;
  setenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral("config"))).constData(), 1);
  setenv("XDG_DATA_HOME", QFile::encodeName(home.filePath(QStringLiteral("data"))).constData(), 1);
  QApplication application(argc, argv);
  const vega::LocaleSeparators separators = vega::LocaleSeparatorsOf(*std::localeconv());
  std::setlocale(LC_NUMERIC, "C");
  QTemporaryDir folder;
  const QString csv = folder.filePath(QStringLiteral("largest.csv"));
  QFile file(csv);
  if (!file.open(QIODevice::WriteOnly) || file.write(LargestCsv()) < 0) return 1;
  file.close();
  std::printf("runs %d\n", kRuns);
  if (!MeasureStartup(csv)) {
    std::fprintf(stderr, "a start-up child failed\n");
    return 1;
  }
  AppWindows windows(separators);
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
  Form4->RgraphExecute();
  MeasureChart();
  // Too large for the history, the file is taken without a question over a
  // table with nothing to undo.
  windows.document().Start();
  const QString longCsv = folder.filePath(QStringLiteral("long.csv"));
  if (!WriteLongCsv(longCsv) || !MeasureLongOpen(longCsv, windows.document().Table())) {
    std::fprintf(stderr, "the long CSV file did not open as the table\n");
    return 1;
  }
  return 0;
}
