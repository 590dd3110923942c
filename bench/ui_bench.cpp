// The windows' speed on the largest table: five figures in milliseconds,
// each the median of several runs, every run timed until the window is
// painted (grab() after the change). Beside the program's own commands, the
// floors: what a bare Qt control of the same size takes for the same text
// or points. Run with QT_QPA_PLATFORM=offscreen.
#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QElapsedTimer>
#include <QLineSeries>
#include <QPlainTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QValueAxis>
#include <algorithm>
#include <clocale>
#include <cstdio>
#include <functional>
#include <vector>

#include "bench/bench_table.h"
#include "ui/allocator.h"
#include "ui/app_windows.h"
#include "ui/chart_window.h"
#include "ui/main_window.h"
#include "ui/report_window.h"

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
  TuneAllocator();  // as the program's start-up does
  QApplication application(argc, argv);
  const vega::LocaleSeparators separators = vega::LocaleSeparatorsOf(*std::localeconv());
  std::setlocale(LC_NUMERIC, "C");
  AppWindows windows(separators);
  FillLargestTable(windows.workspace());
  MeasureReport();
  // The chart command opens its window modally: the figures are taken once
  // its loop runs.
  QTimer::singleShot(0, &application, MeasureChart);
  Form4->RgraphExecute();
  return 0;
}
