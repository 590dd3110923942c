// Memory and time at the limits. Every case runs once, in a child process of
// its own, so that its peak memory (the child's maximum resident set, from
// wait4) is its own; the time is the case's work alone, measured in the
// child. Each line gives the bound that any input file must keep:
// 2 x the file's size + 48 bytes per stored cell + 100 MiB, in the windows
// with the undo history's 64 MiB besides; a paste keeps the same with its
// text for the file.
//
//   build/bench/limits_bench [FOLDER]   (FOLDER for the files, default /tmp;
//                                        about 2.4 GB, removed at the end)
#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <spawn.h>
#include <string>
#include <string_view>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "bench/bench_table.h"
#include "core/errors.h"
#include "core/limits.h"
#include "core/table_file.h"
#include "core/text_block.h"
#include "tests/ui/app_fixture.h"
#include "ui/data_grid.h"
#include "ui/main_window.h"
#include "ui/recovery.h"

extern char** environ;

namespace {

constexpr double kMiB = 1024.0 * 1024.0;
constexpr std::int64_t kBytesPerStoredCell = 48;
constexpr std::int64_t kBoundAllowance = 100 * 1024 * 1024;
constexpr std::int64_t kUndoHistory = 64 * 1024 * 1024;

// What a child reports back through its pipe.
struct Report {
  double seconds = 0;
  std::int64_t storedCells = 0;
  long toolPeakKiB = 0;  // a program the child started
  bool opened = false;
};

struct Outcome {
  Report report;
  double peakMiB = 0;
  bool exited = false;
};

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Runs `work` in a child process, which fills in the report.
Outcome InChild(const std::function<void(Report&)>& work) {
  int fds[2];
  if (pipe(fds) != 0) std::abort();
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    Report report;
    work(report);
    if (write(fds[1], &report, sizeof report) != static_cast<ssize_t>(sizeof report)) _exit(3);
    _exit(0);
  }
  close(fds[1]);
  Outcome outcome;
  if (read(fds[0], &outcome.report, sizeof outcome.report) != static_cast<ssize_t>(sizeof outcome.report)) {
    outcome.report = Report{};
  }
  close(fds[0]);
  int status = 0;
  struct rusage usage {};
  wait4(pid, &status, 0, &usage);
  outcome.peakMiB = static_cast<double>(usage.ru_maxrss) * 1024.0 / kMiB;
  outcome.exited = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return outcome;
}

// vega-report as a process, its output thrown away; the time and the peak
// are the whole process's.
Outcome VegaReport(const std::vector<std::string>& args) {
  return InChild([&args](Report& report) {
    std::vector<std::string> owned = {VEGA_REPORT_PATH};
    owned.insert(owned.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& arg : owned) argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const Clock::time_point start = Clock::now();
    pid_t tool = 0;
    if (posix_spawn(&tool, argv[0], &actions, nullptr, argv.data(), environ) != 0) _exit(4);
    int status = 0;
    struct rusage usage {};
    wait4(tool, &status, 0, &usage);
    report.seconds = SecondsSince(start);
    report.opened = WIFEXITED(status) && WEXITSTATUS(status) != 2;
    report.toolPeakKiB = usage.ru_maxrss;
  });
}

// A command of the core, as both programs run it, on the start-up state or
// on the state `prepare` leaves, which is not timed.
Outcome CoreChild(const std::function<void(vega::Document&)>& command,
                  const std::function<void(vega::Document&)>& prepare = {}) {
  return InChild([&command, &prepare](Report& report) {
    vega::Document w;
    if (prepare) prepare(w);
    const Clock::time_point start = Clock::now();
    try {
      command(w);
      report.opened = true;
    } catch (const vega::Error&) {
    }
    report.seconds = SecondsSince(start);
    report.storedCells = w.Table().StoredCells();
  });
}

// The window program: started as a run starts it (the start-up dialog's OK),
// `prepare` given, then `command` given through the main window and the
// window painted; only the command and the painting are timed.
Outcome Windows(const std::function<void(AppFixture&)>& command,
                const std::function<void(AppFixture&)>& prepare = {}) {
  return InChild([&command, &prepare](Report& report) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    int argc = 1;
    char name[] = "limits_bench";
    char* argv[] = {name, nullptr};
    QApplication application(argc, argv);
    AppFixture app;
    app.Start(PressOk);
    if (prepare) {
      prepare(app);
      Form1->grab();
    }
    QApplication::processEvents();
    const Clock::time_point start = Clock::now();
    command(app);
    Form1->grab();
    report.seconds = SecondsSince(start);
    // The information that a large table was cut is no refusal.
    report.opened = std::none_of(app.seam.messages.begin(), app.seam.messages.end(),
                                 [](const auto& message) { return message.icon == QMessageBox::Critical; });
    report.storedCells = app.document().Table().StoredCells();
  });
}

void OpenCommand(AppFixture& app, const std::string& path) {
  app.seam.answers << QString::fromStdString(path);
  Form1->Ropen->trigger();
}

// The same cells as a CSV file: records of ";"-separated fields, row by row.
void WriteCsv(const std::string& path, int cols, int rows, const std::function<std::string(int, int)>& cell) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < cols; ++c) std::fprintf(file, c + 1 < cols ? "%s;" : "%s\r\n", cell(c, r).c_str());
  }
  std::fclose(file);
}

// `count` bytes of `unit` written over and over, the last one cut short.
void WriteRepeated(std::FILE* file, std::string_view unit, std::uint64_t count) {
  std::string chunk;
  while (chunk.size() < (1 << 20)) chunk += unit;
  while (count > 0) {
    const std::uint64_t n = count < chunk.size() ? count : chunk.size();
    std::fwrite(chunk.data(), 1, n, file);
    count -= n;
  }
}

// A file of `cols` x `rows` cells, each written by `cell`.
void WriteTable(const std::string& path, int cols, int rows, const std::function<std::string(int, int)>& cell) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  std::fprintf(file, "%d\r\n%d\r\n", cols, rows);
  for (int c = 0; c < cols; ++c) {
    for (int r = 0; r < rows; ++r) std::fprintf(file, "%s\r\n", cell(c, r).c_str());
  }
  std::fclose(file);
}

std::string Numbered(int c, int r) {
  if (r == 0) return c == 0 ? "t/Y" : "Y" + std::to_string(c);
  if (c == 0) return std::to_string(r);
  return std::to_string((c * 7 + r) % 1000 / 10) + "." + std::to_string((c + r) % 10);
}

void PrintHeader() {
  std::printf("%-44s %9s %9s %9s %9s %9s  %s\n", "case", "file MiB", "cells", "time s", "peak MiB", "bound MiB",
              "outcome");
}

std::int64_t FileBytes(const std::string& path) { return static_cast<std::int64_t>(std::filesystem::file_size(path)); }

// `bytes`: the input's, a file's or a pasted text's; `extra`: what the
// windows keep beside it.
void Print(const char* name, std::int64_t bytes, const Outcome& outcome, std::int64_t storedCells,
           std::int64_t extra = 0) {
  const double bound =
      static_cast<double>(2 * bytes + kBytesPerStoredCell * storedCells + kBoundAllowance + extra) / kMiB;
  std::printf("%-44s %9.1f %9lld %9.3f %9.1f %9.1f  %s%s\n", name, static_cast<double>(bytes) / kMiB,
              static_cast<long long>(storedCells), outcome.report.seconds, outcome.peakMiB, bound,
              outcome.report.opened ? "read" : "refused", outcome.peakMiB <= bound ? "" : "  OVER THE BOUND");
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  std::string pattern = std::string(argc > 1 ? argv[1] : "/tmp") + "/vega-limits-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) return 1;
  const std::string folder = pattern;
  const auto at = [&folder](const char* name) { return folder + "/" + name; };

  const int side = 2048;  // side x side = kMaxTableCells
  WriteTable(at("square.tdt"), side, side, Numbered);
  WriteTable(at("tall.tdt"), 1, static_cast<int>(vega::kMaxTableCells), Numbered);
  WriteTable(at("wide.tdt"), static_cast<int>(vega::kMaxTableCells), 1, Numbered);
  WriteTable(at("short.tdt"), static_cast<int>(vega::kMaxTableCells / 2), 2, Numbered);
  WriteCsv(at("square.csv"), side, side, Numbered);
  WriteCsv(at("tall.csv"), 1, static_cast<int>(vega::kMaxTableCells), Numbered);
  WriteCsv(at("wide.csv"), static_cast<int>(vega::kMaxTableCells), 1, Numbered);
  {
    std::FILE* file = std::fopen(at("breaks.tdt").c_str(), "wb");
    std::fputs("2\r\n6\r\n", file);
    WriteRepeated(file, "\n", vega::kMaxTableFileBytes - 6);
    std::fclose(file);
    file = std::fopen(at("line.tdt").c_str(), "wb");
    WriteRepeated(file, "\x82", vega::kMaxTableFileBytes);
    std::fclose(file);
    file = std::fopen(at("counts.tdt").c_str(), "wb");
    std::fputs("2147483647\r\n2147483647\r\n", file);
    std::fclose(file);
    // One cell of almost 256 MiB, the rest of a small table.
    file = std::fopen(at("cell.tdt").c_str(), "wb");
    std::fputs("2\r\n2\r\nt/Y\r\n1\r\nY1\r\n", file);
    WriteRepeated(file, "7", vega::kMaxTableFileBytes - 64);
    std::fclose(file);
    // A series that calculates under a title of almost 256 MiB.
    file = std::fopen(at("title.tdt").c_str(), "wb");
    std::fputs("2\r\n6\r\nt/Y\r\n1\r\n2\r\n3\r\n4\r\n5\r\n", file);
    WriteRepeated(file, "T", vega::kMaxTableFileBytes - 64);
    std::fputs("\r\n2\r\n4\r\n5\r\n4\r\n5\r\n", file);
    std::fclose(file);
    file = std::fopen(at("cell.csv").c_str(), "wb");
    std::fputs("t/Y;Y1\r\n1;", file);
    WriteRepeated(file, "7", vega::kMaxTableFileBytes - 64);
    std::fclose(file);
    file = std::fopen(at("breaks.csv").c_str(), "wb");
    std::fputs("t/Y;Y1\r\n1;2", file);
    WriteRepeated(file, "\n", vega::kMaxTableFileBytes - 64);
    std::fputs("3;4", file);  // the empty records lie between records
    std::fclose(file);
    file = std::fopen(at("quote.csv").c_str(), "wb");
    std::fputs("t/Y;\"", file);
    WriteRepeated(file, "x", vega::kMaxTableFileBytes - 64);
    std::fclose(file);
    // A first record of numbers with a field of 200 MiB; a title of 200 MiB.
    file = std::fopen(at("number.csv").c_str(), "wb");
    std::fputs("1;0.", file);
    WriteRepeated(file, "7", 200 << 20);
    std::fputs("\r\n2;4\r\n3;5\r\n", file);
    std::fclose(file);
    file = std::fopen(at("title.csv").c_str(), "wb");
    std::fputs("t/Y;", file);
    WriteRepeated(file, "7", 200 << 20);
    std::fputs("\r\n1;2\r\n2;4\r\n3;5\r\n", file);
    std::fclose(file);
    file = std::fopen(at("tall2.csv").c_str(), "wb");
    std::fputs("t,y\r\n", file);
    for (int i = 1; i < static_cast<int>(vega::kMaxTableCells / 2); ++i) {
      std::fprintf(file, "%d,%d%s\r\n", i, i / 2, i % 2 != 0 ? ".5" : "");
    }
    std::fclose(file);
    // Nothing but line breaks, and nothing but blanks and separators: no
    // cell, refused.
    file = std::fopen(at("blank.csv").c_str(), "wb");
    WriteRepeated(file, "\r\n", vega::kMaxTableFileBytes);
    std::fclose(file);
    file = std::fopen(at("separators.csv").c_str(), "wb");
    WriteRepeated(file, ";; \t,\n", vega::kMaxTableFileBytes);
    std::fclose(file);
    // UTF-16 whose UTF-8 is half as long again: lone surrogates in one field,
    // refused for its length, and lines of 1,000 U+4E00; nothing but quotes,
    // one field of doubled quotes.
    file = std::fopen(at("surrogates.txt").c_str(), "wb");
    std::fwrite("\xFF\xFE", 1, 2, file);
    WriteRepeated(file, std::string_view("\x00\xD8", 2), vega::kMaxTableFileBytes - 2);
    std::fclose(file);
    {
      std::string line;
      for (int i = 0; i < 1000; ++i) line.append("\x00\x4E", 2);
      line.append("\r\0\n\0", 4);
      file = std::fopen(at("cjk.txt").c_str(), "wb");
      std::fwrite("\xFF\xFE", 1, 2, file);
      WriteRepeated(file, line, vega::kMaxTableFileBytes - 2);
      std::fclose(file);
    }
    file = std::fopen(at("quotes.csv").c_str(), "wb");
    WriteRepeated(file, "\"", vega::kMaxTableFileBytes);
    std::fclose(file);
    // A file of 12 bytes that declares 1 x 4194304 cells, and the 2000 x 200
    // table it is opened over, cut to 600 x 50 with the rest hidden.
    file = std::fopen(at("declared.tdt").c_str(), "wb");
    std::fputs("1\r\n4194304\r\n", file);
    std::fclose(file);
    file = std::fopen(at("empty.tdt").c_str(), "wb");
    std::fprintf(file, "%d\r\n%d\r\n", side, side);
    std::fclose(file);
  }
  WriteCsv(at("hidden.csv"), 201, 2001, Numbered);
  {
    vega::Document w;
    FillLargestTable(w);
    std::FILE* file = std::fopen(at("largest.tdt").c_str(), "wb");
    const std::string bytes = vega::TableFileBytes(w.Table());
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
  }

  PrintHeader();
  // The cells a file brings: the table stores them while it is read, even
  // where the parameters then cut the shape.
  const struct {
    const char* name;
    const char* file;
    std::int64_t cells;
  } opens[] = {
      {"cell limit 2048 x 2048", "square.tdt", vega::kMaxTableCells},
      {"cell limit 1 x 4194304", "tall.tdt", vega::kMaxTableCells},
      {"cell limit 4194304 x 1", "wide.tdt", vega::kMaxTableCells},
      {"cell limit 2097152 x 2", "short.tdt", vega::kMaxTableCells},
      {"counts 2048 x 2048, no cells", "empty.tdt", 0},
      {"256 MiB of line breaks", "breaks.tdt", 0},
      {"256 MiB in one line", "line.tdt", 0},
      {"counts past the limit", "counts.tdt", 0},
      {"one cell of 256 MiB", "cell.tdt", 4},
      {"CSV, cell limit 2048 x 2048", "square.csv", vega::kMaxTableCells},
      {"CSV, cell limit 1 x 4194304", "tall.csv", vega::kMaxTableCells},
      {"CSV, cell limit 4194304 x 1", "wide.csv", vega::kMaxTableCells},
      {"CSV, one cell of 256 MiB", "cell.csv", 4},
      {"CSV, a number field of 200 MiB", "number.csv", 6},
      {"CSV, a title of 200 MiB", "title.csv", 8},
      {"CSV, 256 MiB of empty records", "breaks.csv", 0},
      {"CSV, 256 MiB in an unclosed quote", "quote.csv", 0},
      {"CSV, 256 MiB of line breaks alone", "blank.csv", 0},
      {"CSV, 256 MiB of separators and blanks", "separators.csv", 0},
      {"CSV, 256 MiB of quotes", "quotes.csv", 0},
      {"UTF-16, 256 MiB of lone surrogates", "surrogates.txt", 0},
      {"UTF-16, 256 MiB of U+4E00 lines", "cjk.txt", 2 * 133950},
  };
  for (const auto& open : opens) {
    const Outcome core = CoreChild([&](vega::Document& w) { w.OpenFile(w.ReadTable(at(open.file)), at(open.file)); });
    Print((std::string("open, core: ") + open.name).c_str(), FileBytes(at(open.file)), core,
          std::max(open.cells, core.report.storedCells));
    const Outcome windows = Windows([&](AppFixture& app) { OpenCommand(app, at(open.file)); });
    Print((std::string("open, windows: ") + open.name).c_str(), FileBytes(at(open.file)), windows,
          std::max(open.cells, windows.report.storedCells), kUndoHistory);
  }
  // The small file opened over hidden cells: the time of that open alone.
  {
    const std::string over = at("declared.tdt");
    const std::string under = at("hidden.csv");
    const std::int64_t bytes = FileBytes(over) + FileBytes(under);
    const Outcome core = CoreChild([&](vega::Document& w) { w.OpenFile(w.ReadTable(over), over); },
                                   [&](vega::Document& w) { w.OpenFile(w.ReadTable(under), under); });
    Print("open 1 x 4194304 over hidden cells, core", bytes, core, core.report.storedCells);
    const Outcome windows = Windows([&](AppFixture& app) { OpenCommand(app, over); },
                                    [&](AppFixture& app) { OpenCommand(app, under); });
    Print("open 1 x 4194304 over hidden cells, windows", bytes, windows, windows.report.storedCells, kUndoHistory);
  }
  // The recovery copy, written as the windows write it: in slices of
  // kRecoverySliceMs, the event loop between them; only the copy is timed,
  // every slice together. It holds the cells of the shape: of a table at the
  // cell limit as opened (cut to 51 x 601, the rest hidden), and of the
  // largest shape with 8 KiB in every cell.
  const auto copy = [&at](const char* name, const std::function<void(vega::Document&)>& fill) {
    const Outcome copied = InChild([&](Report& report) {
      vega::Document w;
      fill(w);
      const Clock::time_point start = Clock::now();
      RecoveryWriter writer(QString::fromStdString(at("recovery.tdt")), w.Table());
      int slices = 0;
      double longest = 0;
      bool done = false;
      while (!done && !writer.Failed()) {
        const Clock::time_point slice = Clock::now();
        done = writer.Continue(w.Table(), kRecoverySliceMs);
        longest = std::max(longest, SecondsSince(slice));
        ++slices;
      }
      report.seconds = SecondsSince(start);
      report.opened = done;
      report.storedCells = w.Table().StoredCells();
      std::printf("%-44s %9d slices, the longest %.1f ms\n", name, slices, longest * 1000);
      std::fflush(stdout);
    });
    Print(name, FileBytes(at("recovery.tdt")), copied, copied.report.storedCells);
  };
  copy("recovery copy, cell limit 2048 x 2048", [&at](vega::Document& w) {
    w.OpenFile(w.ReadTable(at("square.tdt")), at("square.tdt"));
  });
  copy("recovery copy, 51 x 601 cells of 8 KiB", [](vega::Document& w) {
    FillLargestTable(w);
    const std::string cell(8192, '7');
    for (int c = 0; c < w.Table().ColCount(); ++c) {
      for (int r = 0; r < w.Table().RowCount(); ++r) w.Type(c, r, cell);
    }
  });
  const Outcome idle = Windows([](AppFixture&) {});
  Print("windows started, nothing opened", 0, idle, idle.report.storedCells);

  Outcome tool = VegaReport({"--lead", "50", at("largest.tdt")});
  tool.peakMiB = static_cast<double>(tool.report.toolPeakKiB) * 1024.0 / kMiB;
  Print("vega-report 50 x 600, lead 50", FileBytes(at("largest.tdt")), tool, 51 * 601);
  const Outcome calculated = Windows([&](AppFixture& app) {
    OpenCommand(app, at("largest.tdt"));
    app.document().SetLeadPeriod(vega::kMaxLeadPeriod);
    Form1->Rasch->trigger();
  });
  Print("windows: open and calculate 50 x 600", FileBytes(at("largest.tdt")), calculated,
        calculated.report.storedCells, kUndoHistory);
  Outcome titled = VegaReport({at("title.tdt")});
  titled.peakMiB = static_cast<double>(titled.report.toolPeakKiB) * 1024.0 / kMiB;
  Print("vega-report, a title of 256 MiB", FileBytes(at("title.tdt")), titled, 12);
  const Outcome titledInWindows = Windows([&](AppFixture& app) {
    OpenCommand(app, at("title.tdt"));
    Form1->Rasch->trigger();
  });
  Print("windows: calculate under a title of 256 MiB", FileBytes(at("title.tdt")), titledInWindows, 12,
        kUndoHistory);
  // The tall CSV at the cell limit, calculated whole.
  Outcome tall = VegaReport({at("tall2.csv")});
  tall.peakMiB = static_cast<double>(tall.report.toolPeakKiB) * 1024.0 / kMiB;
  Print("vega-report, CSV 2 x 2097152 calculated", FileBytes(at("tall2.csv")), tall, vega::kMaxTableCells);

  // A block of 600 rows of 50 numbers pasted at the first data cell of the
  // start-up table, which grows to take it.
  std::string block;
  for (int r = 1; r <= vega::kMaxDataRows; ++r) {
    for (int c = 1; c <= vega::kMaxSeriesCount; ++c) {
      block += std::to_string(100 + c * 3 + r / 7) + "." + std::to_string((c * r) % 100) + (c < 50 ? "\t" : "\n");
    }
  }
  const Outcome pasted = CoreChild([&block](vega::Document& w) {
    if (!w.PasteBlock(1, 1, vega::SplitTextBlock(block))) throw vega::Error("refused");
  });
  Print("paste, core: 600 x 50", static_cast<std::int64_t>(block.size()), pasted, pasted.report.storedCells);
  const Outcome pastedInWindows = Windows([&block](AppFixture&) {
    QGuiApplication::clipboard()->setText(QString::fromStdString(block));
    QTest::keyClick(Form1->StringGrid1, Qt::Key_V, Qt::ControlModifier);
  });
  Print("paste, windows: 600 x 50", static_cast<std::int64_t>(block.size()), pastedInWindows,
        pastedInWindows.report.storedCells, kUndoHistory);
  // Clipboard texts that make blocks far too large: refused from their count.
  const struct {
    const char* name;
    QString unit;
    qsizetype count;
  } refusals[] = {
      {"paste refused: 1000 rows of 16383 tabs", QString(16383, QChar(u'\t')) + QChar(u'\n'), 1000},
      {"paste refused: 10 MB of line feeds", QStringLiteral("\n"), 10'000'000},
      {"paste refused: 100 MB of tabs", QStringLiteral("\t"), 100'000'000},
  };
  for (const auto& refusal : refusals) {
    const Outcome refused = Windows([&refusal](AppFixture&) {
      QGuiApplication::clipboard()->setText(refusal.unit.repeated(refusal.count));
      const Clock::time_point start = Clock::now();
      QTest::keyClick(Form1->StringGrid1, Qt::Key_V, Qt::ControlModifier);
      std::printf("%-44s %9.3f s from Ctrl+V to the refusal\n", refusal.name, SecondsSince(start));
      std::fflush(stdout);
    });
    Print(refusal.name, refusal.unit.size() * refusal.count, refused, 0);
  }

  std::filesystem::remove_all(folder);
  return 0;
}
