// Peak memory at the limits, as a property of both programs. Every case runs
// in a child process of its own; its peak resident set (the child's
// ru_maxrss, from wait4) must stay within the bound any input keeps:
//   2 x the file's size + 48 bytes per stored cell + 100 MiB,
// in the windows with the undo history's 64 MiB besides, a save within the
// same with the bytes it writes, and a refused paste within 2 x its text +
// 100 MiB; each on top of the same program's own start-up size, measured
// here the same way with an empty file (refused at once: it holds no table).
// Sanitizers change memory: this test is built in the optimised tree only.
#include <algorithm>
#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <string_view>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/limits.h"
#include "tests/ui/app_fixture.h"
#include "ui/data_grid.h"
#include "ui/main_window.h"

namespace {

constexpr std::int64_t kMiB = 1024 * 1024;
constexpr std::int64_t kBytesPerStoredCell = 48;
constexpr std::int64_t kAllowance = 100 * kMiB;
constexpr std::int64_t kUndoHistory = 64 * kMiB;
constexpr std::int64_t kBigField = 200 * kMiB;
// The table saved: 600 x 50 cells of 7,800 characters, about 224 MiB.
constexpr int kSavedRows = 600;
constexpr int kSavedSeries = 50;
constexpr int kSavedCellLength = 7800;
constexpr int kCjkLineCharacters = 1000;
// The records of cjk.txt, the last one cut short: a line is its characters
// and CR LF, two bytes each, after the byte-order mark.
constexpr std::int64_t kCjkRecords =
    (static_cast<std::int64_t>(vega::kMaxTableFileBytes) - 2 + 2 * (kCjkLineCharacters + 2) - 1) /
    (2 * (kCjkLineCharacters + 2));

// A child's exit code and peak resident set.
struct Child {
  int exitCode = -1;
  std::int64_t peakBytes = 0;
};

// Runs `work` in a forked child, whose return value is its exit code.
Child InChild(const std::function<int()>& work) {
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) _exit(work());
  int status = 0;
  struct rusage usage {};
  wait4(pid, &status, 0, &usage);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, static_cast<std::int64_t>(usage.ru_maxrss) * 1024};
}

// vega-report on a file, its output thrown away.
Child VegaReport(const std::string& path) {
  return InChild([&path] {
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    execl(VEGA_REPORT_PATH, VEGA_REPORT_PATH, path.c_str(), static_cast<char*>(nullptr));
    return 127;
  });
}

// The window program as a run starts it (the start-up dialog's OK), then
// `command`; exits 0 when the command showed no error message, 1 when it did.
Child Windows(const std::function<void(AppFixture&)>& command) {
  return InChild([&command] {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    int argc = 1;
    char name[] = "memory_test";
    char* argv[] = {name, nullptr};
    QApplication application(argc, argv);
    AppFixture app;
    app.Start(PressOk);
    QApplication::processEvents();
    command(app);
    // An information (a table cut to the limits) is no refusal.
    const bool refused = std::any_of(app.seam.messages.begin(), app.seam.messages.end(),
                                     [](const auto& message) { return message.icon != QMessageBox::Information; });
    return refused ? 1 : 0;
  });
}

Child OpenInWindows(const std::string& path) {
  return Windows([&path](AppFixture& app) {
    app.seam.answers << QString::fromStdString(path);
    Form1->Ropen->trigger();
  });
}

// A case's figures, so that a run shows how far each one is from its bound.
void Show(const char* name, const char* program, std::int64_t peak, std::int64_t startUp, std::int64_t bound) {
  std::printf("%-26s %-10s peak %5lld MiB, start-up %4lld MiB, bound %5lld MiB above it\n", name, program,
              static_cast<long long>(peak / kMiB), static_cast<long long>(startUp / kMiB),
              static_cast<long long>(bound / kMiB));
}

// `count` bytes of `unit` written over and over, the last one cut short.
void WriteRepeated(std::FILE* file, std::string_view unit, std::int64_t count) {
  std::string chunk;
  while (chunk.size() < (1 << 20)) chunk += unit;
  for (; count > 0; count -= static_cast<std::int64_t>(chunk.size())) {
    std::fwrite(chunk.data(), 1, static_cast<size_t>(std::min<std::int64_t>(count, static_cast<std::int64_t>(chunk.size()))), file);
  }
}

class Memory : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vega-memory-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    std::FILE* file = std::fopen(At("empty.csv").c_str(), "wb");
    std::fclose(file);
    // The tall table at the cell limit: 2 x 2,097,152 cells.
    file = std::fopen(At("tall.csv").c_str(), "wb");
    std::fputs("t,y\r\n", file);
    for (int i = 1; i < static_cast<int>(vega::kMaxTableCells / 2); ++i) {
      std::fprintf(file, "%d,%d%s\r\n", i, i / 2, i % 2 != 0 ? ".5" : "");
    }
    std::fclose(file);
    // A first record of numbers (data, not a header) with a field of 200 MiB.
    file = std::fopen(At("number.csv").c_str(), "wb");
    std::fputs("1;0.", file);
    WriteRepeated(file, "7", kBigField);
    std::fputs("\r\n2;4\r\n3;5\r\n", file);
    std::fclose(file);
    file = std::fopen(At("title.csv").c_str(), "wb");
    std::fputs("t/Y;", file);
    WriteRepeated(file, "7", kBigField);
    std::fputs("\r\n1;2\r\n2;4\r\n3;5\r\n", file);
    std::fclose(file);
    // The largest file read, refused at its end for a quote never closed.
    file = std::fopen(At("quote.csv").c_str(), "wb");
    std::fputs("t/Y;\"", file);
    WriteRepeated(file, "x", static_cast<std::int64_t>(vega::kMaxTableFileBytes) - 5);
    std::fclose(file);
    // UTF-16 whose UTF-8 is half as long again: lone surrogates, one field
    // refused for its length; lines of U+4E00, one series of 1,000 "?" a row.
    const std::int64_t wideBytes = static_cast<std::int64_t>(vega::kMaxTableFileBytes) - 2;
    file = std::fopen(At("surrogates.txt").c_str(), "wb");
    std::fwrite("\xFF\xFE", 1, 2, file);
    WriteRepeated(file, std::string_view("\x00\xD8", 2), wideBytes);
    std::fclose(file);
    file = std::fopen(At("cjk.txt").c_str(), "wb");
    std::fwrite("\xFF\xFE", 1, 2, file);
    std::string line;
    for (int i = 0; i < kCjkLineCharacters; ++i) line.append("\x00\x4E", 2);
    line.append("\r\0\n\0", 4);
    WriteRepeated(file, line, wideBytes);
    std::fclose(file);
    // Nothing but quotes: one quoted field of doubled quotes, refused.
    file = std::fopen(At("quotes.csv").c_str(), "wb");
    WriteRepeated(file, "\"", static_cast<std::int64_t>(vega::kMaxTableFileBytes));
    std::fclose(file);
    // The table to save, as CSV as the program writes it (a byte-order
    // mark, ",", CR LF), so that saving it back writes the same bytes.
    file = std::fopen(At("wide.csv").c_str(), "wb");
    std::fputs("\xEF\xBB\xBFt/Y", file);
    for (int s = 1; s <= kSavedSeries; ++s) std::fprintf(file, ",Y%d", s);
    const std::string cell(kSavedCellLength, '7');
    for (int r = 1; r <= kSavedRows; ++r) {
      std::fprintf(file, "\r\n%d", r);
      for (int s = 1; s <= kSavedSeries; ++s) std::fprintf(file, ",%s", cell.c_str());
    }
    std::fputs("\r\n", file);
    std::fclose(file);
    // The workbooks: ZIP bombs of 256 MiB + 1 unpacked, honest and lying,
    // an archive of 10,001 entries, an entity bomb, a truncated archive, a
    // sheet at the cell limit.
    const std::string workbooks = std::string(VEGA_PYTHON) + " " + VEGA_MAKE_ARCHIVES + " --large " + dir_;
    ASSERT_EQ(std::system(workbooks.c_str()), 0);
    reportStartUp_ = VegaReport(At("empty.csv")).peakBytes;
    windowsStartUp_ = Windows([](AppFixture&) {}).peakBytes;
  }

  static void TearDownTestSuite() { std::filesystem::remove_all(dir_); }

  static std::string At(const char* name) { return dir_ + "/" + name; }

  static std::int64_t FileBound(const std::string& path, std::int64_t storedCells) {
    return 2 * static_cast<std::int64_t>(std::filesystem::file_size(path)) + kBytesPerStoredCell * storedCells +
           kAllowance;
  }

  static std::string dir_;
  static std::int64_t reportStartUp_;
  static std::int64_t windowsStartUp_;
};

std::string Memory::dir_;
std::int64_t Memory::reportStartUp_ = 0;
std::int64_t Memory::windowsStartUp_ = 0;

struct OpenCase {
  const char* name;
  const char* file;
  std::int64_t storedCells;
  bool opens;
};

const OpenCase kOpenCases[] = {
    {"tallAtTheCellLimit", "tall.csv", vega::kMaxTableCells, true},
    {"numberFieldOf200MiB", "number.csv", 0, false},
    {"titleOf200MiB", "title.csv", 0, false},
    {"refusedFileOf256MiB", "quote.csv", 0, false},
    {"utf16LoneSurrogates256MiB", "surrogates.txt", 0, false},
    // One series: column t numbered beside the lines.
    {"utf16LinesOfU4E00256MiB", "cjk.txt", 2 * kCjkRecords, true},
    {"quotes256MiB", "quotes.csv", 0, false},
    {"workbookAtTheCellLimit", "tall.xlsx", vega::kMaxTableCells, true},
    {"zipBomb256MiB", "bomb.xlsx", 0, false},
    {"zipBombLyingHeaders", "lying-bomb.xlsx", 0, false},
    {"archiveOf10001Entries", "entries.xlsx", 0, false},
    {"entityBomb", "entity-bomb.xlsx", 0, false},
    {"truncatedArchive", "truncated.xlsx", 0, false},
};

TEST_F(Memory, OpeningAndCalculatingStayWithinTheBound) {
  ASSERT_GT(reportStartUp_, 0);
  ASSERT_GT(windowsStartUp_, 0);
  for (const OpenCase& c : kOpenCases) {
    SCOPED_TRACE(c.name);
    const std::int64_t bound = FileBound(At(c.file), c.storedCells);
    const Child report = VegaReport(At(c.file));
    Show(c.name, "vega-report", report.peakBytes, reportStartUp_, bound);
    EXPECT_EQ(report.exitCode == 2, !c.opens);
    EXPECT_LE(report.peakBytes, reportStartUp_ + bound) << "vega-report, MiB: " << report.peakBytes / kMiB;
    const Child windows = OpenInWindows(At(c.file));
    Show(c.name, "windows", windows.peakBytes, windowsStartUp_, bound + kUndoHistory);
    EXPECT_EQ(windows.exitCode, c.opens ? 0 : 1);
    EXPECT_LE(windows.peakBytes, windowsStartUp_ + bound + kUndoHistory)
        << "windows, MiB: " << windows.peakBytes / kMiB;
  }
}

// Ctrl+S of a table of about 224 MiB of cells, opened from a CSV file just
// before: back to that file, and Ctrl+Shift+S to a table file. The file is
// written as it goes, never made whole first. The child reads the file and
// then saves, so its peak keeps the bound of the greater of the two: 2 x the
// bytes read or written + 48 bytes per stored cell + 100 MiB + the history.
TEST_F(Memory, SavingStaysWithinTheBound) {
  const std::int64_t cells = (kSavedRows + 1) * (kSavedSeries + 1);
  const struct {
    const char* name;
    std::string saved;
    bool saveAs;
  } cases[] = {
      {"saveCsvOf224MiB", At("wide.csv"), false},
      {"saveTableFileOf224MiB", At("wide.tdt"), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string opened = At("wide.csv");
    const auto before = std::filesystem::last_write_time(opened);
    const Child windows = Windows([&](AppFixture& app) {
      app.seam.answers << QString::fromStdString(opened);
      if (c.saveAs) app.seam.answers << QString::fromStdString(c.saved);
      Form1->Ropen->trigger();
      QTest::keyClick(Form1->StringGrid1, Qt::Key_S,
                      c.saveAs ? Qt::ControlModifier | Qt::ShiftModifier : Qt::ControlModifier);
    });
    EXPECT_EQ(windows.exitCode, 0);
    const std::int64_t bound = std::max(FileBound(opened, cells), FileBound(c.saved, cells)) + kUndoHistory;
    Show(c.name, "windows", windows.peakBytes, windowsStartUp_, bound);
    EXPECT_LE(windows.peakBytes, windowsStartUp_ + bound) << "windows, MiB: " << windows.peakBytes / kMiB;
    EXPECT_GT(std::filesystem::last_write_time(c.saved), before);  // saved, and not to some other file
  }
}

// Ctrl+V of clipboard text that makes a block too large: counted, refused,
// never split.
TEST_F(Memory, RefusedPasteStaysWithinTwiceItsText) {
  const struct {
    const char* name;
    QString unit;
    qsizetype count;  // the text is the unit so many times
  } cases[] = {
      {"1000RowsOf16383Tabs", QString(16383, QChar(u'\t')) + QChar(u'\n'), 1000},
      {"10MBOfLineFeeds", QStringLiteral("\n"), 10'000'000},
      {"100MBOfTabs", QStringLiteral("\t"), 100'000'000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Child windows = Windows([&c](AppFixture&) {
      QGuiApplication::clipboard()->setText(c.unit.repeated(c.count));
      QTest::keyClick(Form1->StringGrid1, Qt::Key_V, Qt::ControlModifier);
    });
    EXPECT_EQ(windows.exitCode, 1);
    const std::int64_t length = c.unit.size() * c.count;
    Show(c.name, "windows", windows.peakBytes, windowsStartUp_, 2 * length + kAllowance);
    EXPECT_LE(windows.peakBytes, windowsStartUp_ + 2 * length + kAllowance)
        << "windows, MiB: " << windows.peakBytes / kMiB;
  }
}

// "Вставить таблицу" of a large text, taken, and of one longer than a file
// may be, refused before it is converted. The clipboard's own text (two bytes
// a character, held by Qt) is outside the bound: it counts from the text on.
// Each text is made in its child: pages the parent touched count in the
// child's resident set as well.
QString PastedTable() {
  const QString cell(3000, QChar(u'7'));
  QString table = QStringLiteral("t/Y");
  for (int s = 1; s <= 50; ++s) table += QStringLiteral(";Y") + QString::number(s);
  for (int r = 1; r <= 600; ++r) {
    table += QStringLiteral("\r\n") + QString::number(r);
    for (int s = 1; s <= 50; ++s) table += QLatin1Char(';') + cell;
  }
  return table;
}

QString TextOverTheFileLimit() { return QString(static_cast<qsizetype>(vega::kMaxTableFileBytes) + 1, QChar(u'x')); }

TEST_F(Memory, PastedTableStaysWithinTheBound) {
  const struct {
    const char* name;
    QString (*text)();
    std::int64_t length;  // in characters, every one ASCII
    bool taken;
  } cases[] = {
      {"pastedTableOf90MB", PastedTable, PastedTable().size(), true},
      {"textOver256MiB", TextOverTheFileLimit, static_cast<std::int64_t>(vega::kMaxTableFileBytes) + 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Child windows = Windows([&c](AppFixture&) {
      QGuiApplication::clipboard()->setText(c.text());
      QTest::keyClick(Form1->StringGrid1, Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
    });
    EXPECT_EQ(windows.exitCode, c.taken ? 0 : 1);
    const std::int64_t cells = c.taken ? 51 * 601 : 0;
    const std::int64_t bound = 2 * c.length + kBytesPerStoredCell * cells + kAllowance + kUndoHistory;
    const std::int64_t clipboard = 2 * c.length;
    Show(c.name, "windows", windows.peakBytes, windowsStartUp_ + clipboard, bound);
    EXPECT_LE(windows.peakBytes, windowsStartUp_ + clipboard + bound) << "windows, MiB: " << windows.peakBytes / kMiB;
  }
}

}  // namespace
