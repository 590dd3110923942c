// Random use of the whole application: a seeded run of random steps through
// the real windows and their handlers (shape changes in the parameters
// dialog, texts typed into cells, paste, clearing, the calculation, the
// chart and its paging, marks and copy, opening random and malformed files,
// saving, also to paths that fail, the About window, undo and redo), with
// the rules that must hold whatever the user did checked after every step:
// among them, every change of the table is a step of the history, and an
// undo gives back exactly what was there before that step. A failure names
// the seed and the step; so does a crash, on standard error.
//
// VEGA_RANDOM_SEED=S VEGA_RANDOM_STEPS=N run one seed for N steps instead of
// the fixed seeds.
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QToolButton>
#include <QUndoStack>
#include <QtTest>
#include <array>
#include <algorithm>
#include <csignal>
#include <map>
#include <optional>
#include <cstdio>
#include <cstring>
#include <random>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/cp1251.h"
#include "core/errors.h"
#include "core/foreign_numbers.h"
#include "core/limits.h"
#include "core/table_file.h"
#include "core/text_block.h"
#include "tests/ui/app_fixture.h"
#include "ui/about_window.h"
#include "ui/analysis_window.h"
#include "ui/chart_window.h"
#include "ui/data_grid.h"
#include "ui/main_window.h"
#include "ui/parameters_dialog.h"
#include "ui/report_window.h"
#include "ui/save_file.h"
#include "ui/spin_edit.h"
#include "ui/table_history.h"
#include "ui/text.h"

namespace {

const QString kTitle = QStringLiteral("ВЕГА");
const QString kErrorCaption = QStringLiteral("Ошибка");
const QString kInputError = QStringLiteral("Ошибка ввода.\nЗаполните таблицу полностью!");
const QString kChartFirst = QStringLiteral("Ошибка ввода.\nНеобходимо сперва сделать расчёт!");
const QString kFirstPageTitle = QStringLiteral("График по прогнозным значениям  Y1");
const QString kPageTitle = QStringLiteral("График по прогнозным значениям Y%1");
const QString kPasteTooLarge =
    QStringLiteral("Вставляемый блок не помещается в таблицу:\nне более 600 наблюдений и 50 рядов.");
const QString kTableCut =
    QStringLiteral("Таблица больше допустимой (не более 600 наблюдений и 50 рядов): лишние строки и столбцы скрыты.");
const QString kClosingEntry = QStringLiteral("Коэффициент t-Стьюдента");
// A message quotes at most 64 characters of what it was given, in a
// sentence of its own.
constexpr int kMaxMessageLength = 64 * 2 + 200;

// What a crash prints: the seed and the step, kept where a signal handler
// can write it without allocating.
char crashNote[1024];

void PrintCrashNote(int signal) {
  const ssize_t written = write(STDERR_FILENO, crashNote, std::strlen(crashNote));
  static_cast<void>(written);
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

// Qt reports an exception that reached its event loop as a message; none may.
bool qtSawAnException = false;
QtMessageHandler previousHandler = nullptr;

void WatchQtMessages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (message.contains(QStringLiteral("exception"), Qt::CaseInsensitive)) qtSawAnException = true;
  // The offscreen platform says so at every window shown; thousands of
  // these would use up QtTest's warnings and hide the run's own summary.
  if (message.startsWith(QStringLiteral("This plugin does not support"))) return;
  previousHandler(type, context, message);
}

int Clamp(int value, int low, int high) { return qBound(low, value, high); }

// A fingerprint of the table (every stored cell, hidden ones too, and the
// shape with its fixed counts), with the parameters and the chart page when
// `frame` is set: what an undo must give back.
std::uint64_t Fingerprint(const vega::Document& document, bool frame) {
  std::uint64_t hash = 14695981039346656037ull;
  const auto add = [&hash](std::string_view bytes) {
    for (const char byte : bytes) hash = (hash ^ static_cast<unsigned char>(byte)) * 1099511628211ull;
  };
  const auto addNumber = [&add](long long number) { add(std::to_string(number) + ' '); };
  const vega::DataTable& table = document.Table();
  for (const int number : {table.ColCount(), table.RowCount(), table.FixedCols(), table.FixedRows()}) addNumber(number);
  if (frame) {
    const vega::TableParameters& parameters = document.Parameters();
    for (const int number : {parameters.DataRows(), parameters.SeriesCount(), parameters.LeadPeriod(),
                             document.ChartPageIndex()}) {
      addNumber(number);
    }
  }
  for (int col = 0; col < table.StoredColCount(); ++col) {
    for (int row = 0; row < table.StoredRowCount(col); ++row) {
      const std::string& cell = table.Cell(col, row);
      if (cell.empty()) continue;
      addNumber(col);
      addNumber(row);
      addNumber(static_cast<long long>(cell.size()));
      add(cell);
    }
  }
  return hash;
}

// Which messages a step may end with.
enum Allowed : unsigned {
  kNoMessage = 0,
  kInputErrorMessage = 1,    // the calculation's
  kChartMessages = 2,        // the chart command's own and the default error display's
  kPasteMessage = 4,         // a block too large
  kDefaultErrorDisplay = 8,  // an error's own message, caption "ВЕГА"
};

class RandomUse {
 public:
  RandomUse(unsigned seed, int steps) : seed_(seed), steps_(steps), random_(seed) {}

  // Runs the steps; the first broken rule, with the seed and the step.
  QString Run();

 private:
  struct Step {
    const char* name;
    int weight;
    unsigned (RandomUse::*act)();  // the messages the step may end with
  };
  static const Step kSteps[];

  int Uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
  bool Chance(int percent) { return Uniform(1, 100) <= percent; }
  QString RandomText();
  QString RandomNumber(QChar decimal);
  QRect RandomBlock();
  QString Describe(const QString& what);

  unsigned ChangeShape();
  unsigned TypeIntoCell();
  unsigned Paste();
  unsigned Fill();
  unsigned FillCalculateChart();
  unsigned ClearBlock();
  unsigned ClearTable();
  unsigned Calculate();
  unsigned Chart();
  unsigned Copy();
  unsigned Open();
  unsigned Save();
  unsigned SaveFailing();
  unsigned SaveOverTheSizeLimit();
  unsigned About();
  unsigned Analysis();
  unsigned Undo();
  unsigned Redo();
  // Keeps the fingerprints of the history's points up to date after a step
  // that was neither undo nor redo: `before` taken before it.
  void FollowHistory(int indexBefore, const QUndoCommand* firstBefore, std::uint64_t before,
                     std::uint64_t tableBefore);
  QUndoStack* stack() { return Form1->History()->stack(); }

  QString CheckRules(unsigned allowed);
  QString CheckMessages(unsigned allowed);

  vega::Document& document() { return app_->document(); }
  const vega::DataTable& table() { return app_->document().Table(); }
  QString File(const QString& name) const { return dir_.filePath(name); }

  unsigned seed_;
  int steps_;
  std::mt19937 random_;
  std::unique_ptr<AppFixture> app_;
  QTemporaryDir dir_;
  int step_ = 0;
  QString what_;  // the step being taken, in words
  QString broken_;  // a rule a step found broken on the way
  // The N and L of the calculation that made the trend list.
  int calculatedRows_ = 0;
  int calculatedLead_ = 0;
  int completedSeries_ = 0;
  int files_ = 0;
  // What the run did, told at its end: how often each step ran and how
  // often the windows got past their checks.
  std::map<QString, int> taken_;
  int chartsShown_ = 0;
  int calculationsWithSeries_ = 0;
  int opensRead_ = 0;
  // By undo stack index, where known: the document's whole fingerprint just
  // before the step from that point was taken, which undoing that step must
  // give back; and the table's fingerprint at that point, which redo must
  // give back (paging the chart or the lead period alone are no steps).
  std::vector<std::optional<std::uint64_t>> before_;
  std::vector<std::optional<std::uint64_t>> tables_;
  int undone_ = 0;
};

const RandomUse::Step RandomUse::kSteps[] = {
    {"shape", 8, &RandomUse::ChangeShape},
    {"type", 30, &RandomUse::TypeIntoCell},
    {"paste", 8, &RandomUse::Paste},
    {"fill", 6, &RandomUse::Fill},
    {"fill, calculate, chart", 4, &RandomUse::FillCalculateChart},
    {"clear block", 4, &RandomUse::ClearBlock},
    {"clear table", 2, &RandomUse::ClearTable},
    {"calculate", 10, &RandomUse::Calculate},
    {"chart", 6, &RandomUse::Chart},
    {"copy", 4, &RandomUse::Copy},
    {"open", 8, &RandomUse::Open},
    {"save", 4, &RandomUse::Save},
    {"save failing", 3, &RandomUse::SaveFailing},
    {"save over the size limit", 1, &RandomUse::SaveOverTheSizeLimit},
    {"about", 2, &RandomUse::About},
    {"analysis", 3, &RandomUse::Analysis},
    {"undo", 8, &RandomUse::Undo},
    {"redo", 4, &RandomUse::Redo},
};

QString RandomUse::Describe(const QString& what) {
  what_ = what;
  const QByteArray note = QStringLiteral("random use: seed %1, step %2: %3\n").arg(seed_).arg(step_).arg(what).toUtf8();
  std::snprintf(crashNote, sizeof crashNote, "%s", note.constData());
  return what;
}

QString RandomUse::RandomNumber(QChar decimal) {
  const double magnitude = std::pow(10.0, Uniform(-6, 18));
  const double value = std::uniform_real_distribution<double>(-magnitude, magnitude)(random_);
  QString text = QString::number(value, Chance(20) ? 'e' : 'g', Uniform(1, 17));
  return text.replace(QLatin1Char('.'), decimal);
}

// Valid numbers with either separator, letters, nothing, a very long text,
// Cyrillic, characters Windows-1251 cannot hold.
QString RandomUse::RandomText() {
  static const QString kCyrillic = QStringLiteral("абвгдеёжзийклмнопрстуфхцчшщъыьэюяАБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ");
  static const QString kForeign = QStringLiteral("中文€Ā\u0100\u4E2D\U0001F600\u202F\u2603");
  const auto pick = [this](const QString& alphabet, int length) {
    QString text;
    for (int i = 0; i < length; ++i) text += alphabet[Uniform(0, static_cast<int>(alphabet.size()) - 1)];
    return text;
  };
  switch (Uniform(0, 9)) {
    case 0:
    case 1:
    case 2:
      return RandomNumber(QLatin1Char('.'));
    case 3:
    case 4:
      return RandomNumber(QLatin1Char(','));
    case 5:
      return pick(QStringLiteral("abcdefghijklmnopqrstuvwxyzE+-. "), Uniform(1, 12));
    case 6:
      return QString();
    case 7:
      return Chance(20) ? pick(QStringLiteral("0123456789.,-Eaz ") + kCyrillic, 10000) : QString::number(Uniform(-99, 999));
    case 8:
      return pick(kCyrillic, Uniform(1, 12));
    default:
      return pick(kForeign + QStringLiteral("12.5"), Uniform(1, 8));
  }
}

// A block of data cells inside the grid, in table coordinates.
QRect RandomUse::RandomBlock() {
  const int firstCol = table().FixedCols();
  const int firstRow = table().FixedRows();
  const int lastCol = std::min(table().ColCount() - 1, firstCol + 60);
  const int lastRow = std::min(table().RowCount() - 1, firstRow + 700);
  if (lastCol < firstCol || lastRow < firstRow) return QRect();
  const int left = Uniform(firstCol, lastCol);
  const int top = Uniform(firstRow, lastRow);
  return QRect(QPoint(left, top), QPoint(Uniform(left, std::min(lastCol, left + 4)), Uniform(top, std::min(lastRow, top + 8))));
}

// The parameters dialog: the fields stepped or set, then OK or the close box.
unsigned RandomUse::ChangeShape() {
  const bool ok = Chance(80);
  const auto value = [this](int low, int high, int common) {
    return Chance(85) ? Uniform(low, common) : Uniform(low - 3, high + 3);
  };
  const int rows = value(vega::kMinDataRows, vega::kMaxDataRows, 15);
  const int series = value(vega::kMinSeriesCount, vega::kMaxSeriesCount, 4);
  const int lead = value(vega::kMinLeadPeriod, vega::kMaxLeadPeriod, 6);
  const int steps = Uniform(0, 3);
  Describe(QStringLiteral("parameters dialog: rows %1, series %2, lead %3, %4 key steps, %5")
               .arg(rows).arg(series).arg(lead).arg(steps).arg(ok ? "OK" : "close box"));
  bool shown = false;
  WhenModal([&] {
    if (QApplication::activeModalWidget() != Form3) return;
    shown = true;
    Form3->CSpinEdit1->setValue(rows);
    Form3->CSpinEdit2->setValue(series);
    Form3->CSpinEdit3->setValue(lead);
    for (int i = 0; i < steps; ++i) {
      QSpinBox* field = i % 2 == 0 ? Form3->CSpinEdit1 : Form3->CSpinEdit2;
      QTest::keyClick(field, i % 3 == 0 ? Qt::Key_Down : Qt::Key_Up);
    }
    if (ok) {
      PressOk();
    } else {
      Form3->close();
    }
  });
  Form1->Rshow->trigger();
  if (!shown) broken_ = QStringLiteral("the parameters dialog did not come up");
  if (ok && (table().RowCount() != document().Parameters().DataRows() + 1 ||
             table().ColCount() != document().Parameters().SeriesCount() + 1)) {
    broken_ = QStringLiteral("OK did not give the table the parameters' shape");
  }
  return kNoMessage;
}

// A text typed into a cell: the editor opened by a key, the rest typed or
// inserted as the editor takes a paste, then Enter, Tab or Escape.
unsigned RandomUse::TypeIntoCell() {
  const QRect block = RandomBlock();
  if (block.isEmpty()) return kNoMessage;
  const QString text = RandomText();
  const QPoint cell = block.topLeft();
  Describe(QStringLiteral("type %1 characters \"%2\" into (%3, %4)")
               .arg(text.size()).arg(text.left(40)).arg(cell.x()).arg(cell.y()));
  DataGrid* grid = Form1->StringGrid1;
  QApplication::setActiveWindow(Form1);
  grid->selectCells(QRect(cell, QSize(1, 1)));
  if (text.isEmpty()) {
    QTest::keyClick(grid, Qt::Key_Delete);
  } else {
    const QModelIndex index = grid->currentIndex();
    grid->scrollTo(index);
    grid->edit(index);
    QLineEdit* editor = nullptr;
    for (QLineEdit* edit : grid->viewport()->findChildren<QLineEdit*>()) {
      if (edit->isVisible() && edit->geometry().contains(grid->visualRect(index).center())) editor = edit;
    }
    if (editor == nullptr) {
      broken_ = QStringLiteral("no cell editor came up");
      return kNoMessage;
    }
    editor->selectAll();
    const bool plain = text.size() < 40 && std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 128; });
    if (plain) {
      QTest::keyClicks(editor, text);
    } else {
      editor->insert(text);
    }
    static const Qt::Key kEnds[] = {Qt::Key_Return, Qt::Key_Tab, Qt::Key_Escape};
    QTest::keyClick(editor, kEnds[Uniform(0, 2)]);
    // Enter commits and closes the editor through a queued call.
    QCoreApplication::processEvents();
  }
  // Every keystroke is stored; a character the code page lacks becomes "?".
  // A data cell, once its editing ends, holds what a paste of the text
  // would.
  std::string expected = ToCp1251(text);
  if (cell.x() >= 1 && cell.y() >= 1 && !text.isEmpty()) {
    vega::TextBlock pasted = {{text.toStdString()}};
    vega::AdoptForeignTexts(pasted, app_->document().Separators().decimal);
    expected = pasted[0][0];
  }
  const std::string stored = table().Cell(cell.x(), cell.y());
  if (stored != expected) {
    broken_ = QStringLiteral("the cell holds \"%1\"").arg(FromCp1251(stored).left(40));
  }
  return kNoMessage;
}

// Ctrl+V of a random block of texts, tab- or ";"-separated, now and then too
// large for the table.
unsigned RandomUse::Paste() {
  const QRect target = RandomBlock();
  if (target.isEmpty()) return kNoMessage;
  const bool large = Chance(10);
  const int rows = large ? Uniform(1, 700) : Uniform(1, 8);
  const int cols = large ? Uniform(1, 60) : Uniform(1, 5);
  const QString separator = Chance(80) ? QStringLiteral("\t") : QStringLiteral(";");
  QString text;
  for (int r = 0; r < rows; ++r) {
    QStringList cells;
    for (int c = 0; c < cols; ++c) {
      QString cell = Chance(70) ? RandomNumber(separator == QLatin1String(";") ? QLatin1Char(',') : QLatin1Char('.'))
                                : RandomText().left(20);
      cells << cell.remove(QLatin1Char('\t')).remove(QLatin1Char(';'));
    }
    text += cells.join(separator) + (Chance(50) ? QStringLiteral("\n") : QStringLiteral("\r\n"));
  }
  Describe(QStringLiteral("paste %1 x %2 at (%3, %4)").arg(rows).arg(cols).arg(target.x()).arg(target.y()));
  const int colsBefore = table().ColCount();
  const int rowsBefore = table().RowCount();
  QApplication::setActiveWindow(Form1);
  Form1->StringGrid1->selectCells(QRect(target.topLeft(), QSize(1, 1)));
  QGuiApplication::clipboard()->setText(text);
  QTest::keyClick(Form1->StringGrid1, Qt::Key_V, Qt::ControlModifier);
  const bool fits = target.x() + cols - 1 <= vega::kMaxSeriesCount && target.y() + rows - 1 <= vega::kMaxDataRows;
  if (fits && (table().ColCount() < target.x() + cols || table().RowCount() < target.y() + rows)) {
    broken_ = QStringLiteral("the table did not grow to take the block");
  }
  if (!fits && (table().ColCount() != colsBefore || table().RowCount() != rowsBefore)) {
    broken_ = QStringLiteral("a refused block changed the table");
  }
  return kPasteMessage;
}

// The whole data area pasted full of numbers, as a user fills the table
// from a spreadsheet, so that calculations complete and the chart has pages.
unsigned RandomUse::Fill() {
  const int cols = table().ColCount() - 1;
  const int rows = table().RowCount() - 1;
  if (cols < 1 || rows < 1 || cols > vega::kMaxSeriesCount || rows > vega::kMaxDataRows) return kNoMessage;
  Describe(QStringLiteral("fill %1 series of %2 rows").arg(cols).arg(rows));
  const QChar decimal = QLatin1Char(document().Separators().decimal);
  QString text;
  for (int r = 0; r < rows; ++r) {
    QStringList cells;
    for (int c = 0; c < cols; ++c) cells << QString::number(Uniform(-99999, 99999) / 100.0, 'f', 2).replace(QLatin1Char('.'), decimal);
    text += cells.join(QLatin1Char('\t')) + QLatin1Char('\n');
  }
  QApplication::setActiveWindow(Form1);
  Form1->StringGrid1->selectCells(QRect(1, 1, 1, 1));
  QGuiApplication::clipboard()->setText(text);
  QTest::keyClick(Form1->StringGrid1, Qt::Key_V, Qt::ControlModifier);
  return kNoMessage;
}

// The way a user meets the chart: a filled table, calculated, then charted.
unsigned RandomUse::FillCalculateChart() { return Fill() | Calculate() | Chart(); }

unsigned RandomUse::ClearBlock() {
  const QRect block = RandomBlock();
  if (block.isEmpty()) return kNoMessage;
  Describe(QStringLiteral("Delete on the block (%1, %2) to (%3, %4)")
               .arg(block.left()).arg(block.top()).arg(block.right()).arg(block.bottom()));
  QApplication::setActiveWindow(Form1);
  Form1->StringGrid1->selectCells(block);
  QTest::keyClick(Form1->StringGrid1, Qt::Key_Delete);
  for (int c = block.left(); c <= block.right(); ++c) {
    for (int r = block.top(); r <= block.bottom(); ++r) {
      if (!table().Cell(c, r).empty()) broken_ = QStringLiteral("(%1, %2) was not emptied").arg(c).arg(r);
    }
  }
  return kNoMessage;
}

unsigned RandomUse::ClearTable() {
  Describe(QStringLiteral("clear the table"));
  Form1->Rnew->trigger();
  for (int c = 1; c < table().ColCount(); ++c) {
    for (int r = 1; r < table().RowCount(); ++r) {
      if (!table().Cell(c, r).empty()) broken_ = QStringLiteral("(%1, %2) was not emptied").arg(c).arg(r);
    }
  }
  return kNoMessage;
}

// The calculation; the trend list must then hold N + L lines for every
// series that completed, N and L those of this calculation.
unsigned RandomUse::Calculate() {
  Describe(QStringLiteral("calculate %1 series of %2 rows, N %3, L %4")
               .arg(table().ColCount() - 1).arg(table().RowCount() - 1)
               .arg(document().Parameters().DataRows()).arg(document().Parameters().LeadPeriod()));
  Form1->Rasch->trigger();
  calculatedRows_ = document().Parameters().DataRows();
  calculatedLead_ = document().Parameters().LeadPeriod();
  completedSeries_ = static_cast<int>(Form2->RichEdit1->toPlainText().count(kClosingEntry));
  if (completedSeries_ > 0) ++calculationsWithSeries_;
  return kInputErrorMessage;
}

// The chart command, then paging, the marks and copy in random order; the
// window is closed or left open beside the main window for the steps after.
unsigned RandomUse::Chart() {
  const int clicks = Uniform(0, 6);
  const bool close = Chance(50);
  Describe(QStringLiteral("chart with %1 clicks, %2").arg(clicks).arg(close ? "closed" : "left open"));
  std::vector<int> buttons;
  for (int i = 0; i < clicks; ++i) buttons.push_back(Uniform(0, Chance(10) ? 3 : 2));
  Form1->Rgraph->trigger();
  if (!Form4->isVisible()) return kChartMessages;
  ++chartsShown_;
  QToolButton* const tools[] = {Form4->ToolButton1, Form4->ToolButton2, Form4->ToolButton3, Form4->ToolButton5};
  for (const int button : buttons) {
    if (tools[button]->isEnabled()) QTest::mouseClick(tools[button], Qt::LeftButton);
    const int page = document().ChartPageIndex();
    if (page < 0 || page >= std::max(1, table().ColCount() - 1)) broken_ = QStringLiteral("the chart paged to %1").arg(page);
  }
  if (close) Form4->close();
  return kChartMessages;
}

// The analysis window, a series and a level chosen at random: it offers the
// series the last calculation completed, and no figure of the random values
// reads as an infinity or not-a-number.
unsigned RandomUse::Analysis() {
  AnalysisWindow* window = Form1->AnalysisWindow1();
  Form1->Ranalysis->trigger();
  const int series = window->SeriesBox->count();
  const int chosen = series > 0 ? Uniform(0, series - 1) : -1;
  const int level = Uniform(0, window->LevelBox->count() - 1);
  Describe(QStringLiteral("analysis of series %1 of %2 at level %3").arg(chosen).arg(series).arg(level));
  if (chosen >= 0) window->SeriesBox->setCurrentIndex(chosen);
  window->LevelBox->setCurrentIndex(level);
  if (series != completedSeries_) broken_ = QStringLiteral("the analysis offers %1 series").arg(series);
  // The first line names the series, whose title may hold any letters.
  const QString figures = window->AnalysisText->toPlainText().section(QLatin1Char('\n'), 1);
  static const QRegularExpression kNotANumber(QStringLiteral("\\b(inf|nan)\\b"), QRegularExpression::CaseInsensitiveOption);
  if (figures.contains(kNotANumber)) broken_ = QStringLiteral("the analysis shows an infinity or not-a-number");
  if (Chance(50)) window->close();
  return kNoMessage;
}

// Ctrl+C of a block: the clipboard holds its texts as they stand, tab- and
// line-feed-separated.
unsigned RandomUse::Copy() {
  const QRect block = RandomBlock();
  if (block.isEmpty()) return kNoMessage;
  Describe(QStringLiteral("copy the block (%1, %2) to (%3, %4)")
               .arg(block.left()).arg(block.top()).arg(block.right()).arg(block.bottom()));
  QApplication::setActiveWindow(Form1);
  Form1->StringGrid1->selectCells(block);
  QTest::keyClick(Form1->StringGrid1, Qt::Key_C, Qt::ControlModifier);
  vega::TextBlock cells;
  for (int r = block.top(); r <= block.bottom(); ++r) {
    cells.emplace_back();
    for (int c = block.left(); c <= block.right(); ++c) cells.back().push_back(table().Cell(c, r));
  }
  if (QGuiApplication::clipboard()->text() != FromCp1251(vega::JoinTextBlock(cells))) {
    broken_ = QStringLiteral("the clipboard does not hold the block's texts");
  }
  return kNoMessage;
}

// The open command on a file of random kind: a table of its own shape, one
// saved before, malformed bytes of many kinds, a CSV file, a folder, a
// missing file, or the dialog cancelled.
unsigned RandomUse::Open() {
  QByteArray bytes;
  QString kind;
  QString path = File(QStringLiteral("open%1.tdt").arg(files_++ % 8));
  switch (Uniform(0, 13)) {
    case 0:
    case 1:
    case 2: {
      const int cols = Uniform(0, 8);
      const int rows = Uniform(-1, 40);
      kind = QStringLiteral("a table of %1 x %2").arg(cols).arg(rows);
      QStringList lines = {QString::number(cols), QString::number(rows)};
      const int cells = Uniform(0, std::max(0, cols) * std::max(0, rows) + 3);
      for (int i = 0; i < cells; ++i) lines << (Chance(70) ? RandomNumber(QLatin1Char('.')) : RandomText().left(30));
      bytes = QByteArray::fromStdString(ToCp1251(lines.join(Chance(50) ? QStringLiteral("\r\n") : QStringLiteral("\n"))));
      break;
    }
    case 3: {
      kind = QStringLiteral("random bytes");
      for (int i = Uniform(0, 300); i > 0; --i) bytes += static_cast<char>(Uniform(0, 255));
      break;
    }
    case 4:
      kind = QStringLiteral("counts past the limit");
      bytes = Chance(50) ? "2147483647\r\n2147483647\r\n" : "3000\r\n3000\r\n";
      break;
    case 5:
      kind = QStringLiteral("a NUL in the count");
      bytes = QByteArray("2\0\r\n6\r\n", 7);
      break;
    case 6:
      kind = QStringLiteral("one long line");
      bytes = QByteArray(Uniform(1, 200000), '\x82');
      break;
    case 7:
      kind = QStringLiteral("counts and line breaks");
      bytes = QByteArray("2\n6\n") + QByteArray(Uniform(0, 100000), '\n');
      break;
    case 8:
      kind = QStringLiteral("the folder");
      path = dir_.path();
      break;
    case 9:
      kind = QStringLiteral("a missing file");
      path = File(QStringLiteral("missing.tdt"));
      break;
    case 10:
      kind = QStringLiteral("the last file saved");
      path = File(QStringLiteral("saved.tdt"));
      break;
    case 11:
    case 12: {
      // CSV, told by the name: records of random fields, now and then a
      // quote left open.
      kind = QStringLiteral("a CSV file");
      path = File(QStringLiteral("open%1.csv").arg(files_++ % 8));
      const QString separator = QStringList{"\t", ";", ","}[Uniform(0, 2)];
      QString text;
      for (int r = Uniform(0, 30); r > 0; --r) {
        QStringList fields;
        for (int c = Uniform(1, 6); c > 0; --c) {
          QString field = Chance(70) ? RandomNumber(QLatin1Char(',')) : RandomText().left(20);
          if (Chance(10)) field = QLatin1Char('"') + field + (Chance(30) ? QString() : QStringLiteral("\""));
          fields << field;
        }
        text += fields.join(separator) + QStringLiteral("\r\n");
      }
      bytes = (Chance(50) ? QByteArray("\xEF\xBB\xBF") : QByteArray()) + text.toUtf8();
      if (bytes.isNull()) bytes = "";
      break;
    }
    default:
      kind = QStringLiteral("the dialog cancelled");
      path.clear();
      break;
  }
  if (!bytes.isNull()) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) broken_ = QStringLiteral("cannot write %1").arg(path);
  }
  Describe(QStringLiteral("open %1").arg(kind));
  app_->seam.answers = {path};
  // A refused file changes nothing: the table, the parameters, the page.
  const std::string before = vega::TableFileBytes(table());
  const vega::TableParameters& p = document().Parameters();
  const std::array<int, 3> countsBefore = {p.DataRows(), p.SeriesCount(), document().ChartPageIndex()};
  Form1->Ropen->trigger();
  const bool refused = !app_->seam.messages.isEmpty() && app_->seam.messages.constLast().text != kTableCut;
  if (refused) {
    if (vega::TableFileBytes(table()) != before ||
        countsBefore != std::array<int, 3>{p.DataRows(), p.SeriesCount(), document().ChartPageIndex()}) {
      broken_ = QStringLiteral("the refused open changed the table, the parameters or the chart page");
    }
    return kDefaultErrorDisplay;
  }
  if (!path.isEmpty()) ++opensRead_;
  if (document().ChartPageIndex() != 0) broken_ = QStringLiteral("the open left the chart page at %1").arg(document().ChartPageIndex());
  return kDefaultErrorDisplay;
}

// A save that must succeed: the file reads back to the table saved.
unsigned RandomUse::Save() {
  Describe(QStringLiteral("save"));
  const QString path = File(QStringLiteral("saved.tdt"));
  app_->seam.answers = {path};
  Form1->RsaveAs->trigger();
  // Save again: straight to the file just named, without a dialog.
  if (Chance(50)) {
    const int dialogs = static_cast<int>(app_->seam.dialogs.size());
    Form1->rsave->trigger();
    if (app_->seam.dialogs.size() != dialogs) broken_ = QStringLiteral("save showed a dialog for the current file");
  }
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    broken_ = QStringLiteral("the saved file cannot be read");
    return kNoMessage;
  }
  const std::string bytes = file.readAll().toStdString();
  if (bytes != vega::TableFileBytes(table())) broken_ = QStringLiteral("the file is not the table");
  vega::DataTable back;
  vega::ReadTableBytes(back, bytes);
  if (back.ColCount() != table().ColCount() || back.RowCount() != table().RowCount()) {
    broken_ = QStringLiteral("the file reads back to another shape");
  }
  for (int c = 0; c < back.ColCount() && broken_.isEmpty(); ++c) {
    for (int r = 0; r < back.RowCount(); ++r) {
      // A line break (a quoted CSV field may hold one) is saved as a blank.
      std::string saved = table().Cell(c, r);
      std::replace(saved.begin(), saved.end(), '\r', ' ');
      std::replace(saved.begin(), saved.end(), '\n', ' ');
      if (back.Cell(c, r) != saved) broken_ = QStringLiteral("(%1, %2) reads back otherwise").arg(c).arg(r);
    }
  }
  return kNoMessage;
}

// Saves that fail even as root: under a plain file, into a missing folder.
unsigned RandomUse::SaveFailing() {
  QFile plain(File(QStringLiteral("plain")));
  if (!plain.open(QIODevice::WriteOnly)) broken_ = QStringLiteral("cannot write the plain file");
  plain.close();
  const bool underFile = Chance(50);
  const QString path = underFile ? File(QStringLiteral("plain/t.tdt")) : File(QStringLiteral("missing/t.tdt"));
  Describe(QStringLiteral("save to %1").arg(underFile ? "a path under a plain file" : "a missing folder"));
  app_->seam.answers = {path};
  Form1->RsaveAs->trigger();
  if (app_->seam.messages.size() != 1) broken_ = QStringLiteral("the failed save said nothing");
  return kDefaultErrorDisplay;
}

// A save beyond a file-size limit (a limit fails the write also for root),
// in a child process so that the test keeps its own limits: the file there
// before stays as it was.
unsigned RandomUse::SaveOverTheSizeLimit() {
  Describe(QStringLiteral("save over a file-size limit"));
  const QString path = File(QStringLiteral("limited.tdt"));
  const QByteArray old = "2\r\n2\r\nold\r\n1\r\nY\r\n2\r\n";
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(old) != old.size()) broken_ = QStringLiteral("cannot write the old file");
  file.close();
  const std::string bytes = vega::TableFileBytes(table());
  const pid_t child = fork();
  if (child == 0) {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{bytes.size() / 2, bytes.size() / 2};
    setrlimit(RLIMIT_FSIZE, &limit);
    int code = 2;
    try {
      SaveFileBytes(path, bytes);
    } catch (const vega::Error& error) {
      code = std::string(error.what()) == "Stream write error" ? 0 : 1;
    }
    _exit(code);
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    broken_ = QStringLiteral("the save beyond the limit did not fail as a write error (status %1, %2 bytes)")
                  .arg(status).arg(bytes.size());
    return kNoMessage;
  }
  file.open(QIODevice::ReadOnly);
  if (file.readAll() != old) broken_ = QStringLiteral("the file there before was changed");
  return kNoMessage;
}

unsigned RandomUse::About() {
  const bool ok = Chance(50);
  Describe(QStringLiteral("About, closed by %1").arg(ok ? "OK" : "the close box"));
  WhenModal([ok] {
    if (QApplication::activeModalWidget() != Form5) return;
    if (ok) {
      QTest::mouseClick(Form5->Button1, Qt::LeftButton);
    } else {
      Form5->close();
    }
  });
  Form1->N11->trigger();
  return kNoMessage;
}

QString RandomUse::CheckMessages(unsigned allowed) {
  for (const RecordingSeam::Message& message : app_->seam.messages) {
    const QString& text = message.text;
    bool expected = false;
    if (message.caption == kTitle && message.icon == QMessageBox::Information) {
      expected = (allowed & kDefaultErrorDisplay) != 0 && text == kTableCut;
      if (expected) continue;
    } else if (message.caption == kTitle) {
      // The default error display: an error's own message.
      expected = (allowed & (kDefaultErrorDisplay | kChartMessages)) != 0 && !text.isEmpty() &&
                 text.size() <= kMaxMessageLength && !text.contains(QChar(0));
    } else if (message.caption == kErrorCaption) {
      expected = ((allowed & kInputErrorMessage) != 0 && text == kInputError) ||
                 ((allowed & kChartMessages) != 0 && text == kChartFirst) ||
                 ((allowed & kPasteMessage) != 0 && text == kPasteTooLarge);
    }
    if (!expected || message.icon != QMessageBox::Critical) {
      return QStringLiteral("unexpected message \"%1\" (%2)").arg(text.left(200), message.caption);
    }
  }
  return QString();
}

// The rules that hold whatever the user did.
QString RandomUse::CheckRules(unsigned allowed) {
  if (!broken_.isEmpty()) return broken_;
  if (qtSawAnException) return QStringLiteral("an exception reached Qt's event loop");
  if (QApplication::activeModalWidget() != nullptr) return QStringLiteral("a modal window stayed open");
  const QString messages = CheckMessages(allowed);
  if (!messages.isEmpty()) return messages;
  const vega::DataTable& t = table();
  if (t.ColCount() < 1 || t.RowCount() < 1 || t.FixedCols() < 0 || t.FixedCols() >= t.ColCount() ||
      t.FixedRows() < 0 || t.FixedRows() >= t.RowCount()) {
    return QStringLiteral("the table's shape %1 x %2 (fixed %3, %4) breaks its rules")
        .arg(t.ColCount()).arg(t.RowCount()).arg(t.FixedCols()).arg(t.FixedRows());
  }
  if (static_cast<std::int64_t>(t.ColCount()) * t.RowCount() > vega::kMaxTableCells ||
      t.StoredCells() > vega::kMaxTableCells) {
    return QStringLiteral("the table passed the cell limit");
  }
  const vega::TableParameters& p = document().Parameters();
  if (p.DataRows() != Clamp(t.RowCount() - 1, vega::kMinDataRows, vega::kMaxDataRows) ||
      p.SeriesCount() != Clamp(t.ColCount() - 1, vega::kMinSeriesCount, vega::kMaxSeriesCount) ||
      p.LeadPeriod() < vega::kMinLeadPeriod || p.LeadPeriod() > vega::kMaxLeadPeriod) {
    return QStringLiteral("the parameters %1, %2, %3 do not follow the table %4 x %5")
        .arg(p.DataRows()).arg(p.SeriesCount()).arg(p.LeadPeriod()).arg(t.ColCount()).arg(t.RowCount());
  }
  const auto expectedLines = static_cast<size_t>(completedSeries_) * static_cast<size_t>(calculatedRows_ + calculatedLead_);
  if (document().ForecastList().size() != expectedLines) {
    return QStringLiteral("the trend list holds %1 lines, not %2 series x (%3 + %4)")
        .arg(document().ForecastList().size()).arg(completedSeries_).arg(calculatedRows_).arg(calculatedLead_);
  }
  // The open chart follows every command that sets its page.
  if (Form4->isVisible()) {
    const int page = document().ChartPageIndex();
    // Paged back, the first page is titled as paging titles it.
    const QString& title = Form4->Panel1->text();
    if (title != kPageTitle.arg(page + 1) && (page != 0 || title != kFirstPageTitle)) {
      return QStringLiteral("the open chart is titled \"%1\" on page %2").arg(title).arg(page);
    }
  }
  const QAbstractItemModel* model = Form1->StringGrid1->model();
  if (model->rowCount() != t.RowCount() - t.FixedRows() || model->columnCount() != t.ColCount() - t.FixedCols()) {
    return QStringLiteral("the grid does not show the table's shape");
  }
  return QString();
}

// Undo by one of its three ways: the key, the menu item, the grid's context
// menu (the same action); the document must then be exactly as before the
// step undone.
unsigned RandomUse::Undo() {
  const int index = stack()->index();
  Describe(QStringLiteral("undo at history point %1 of %2").arg(index).arg(stack()->count()));
  QApplication::setActiveWindow(Form1);
  if (Chance(50)) {
    QTest::keyClick(Form1->StringGrid1, Qt::Key_Backspace, Qt::AltModifier);
  } else {
    Form1->Rundo->trigger();
  }
  if (index == 0) {
    if (stack()->index() != 0) broken_ = QStringLiteral("undo acted with nothing to undo");
    return kNoMessage;
  }
  ++undone_;
  if (stack()->index() != index - 1) {
    broken_ = QStringLiteral("undo went to history point %1").arg(stack()->index());
  } else if (const auto& expected = before_[static_cast<size_t>(index - 1)];
             expected && Fingerprint(document(), true) != *expected) {
    broken_ = QStringLiteral("undo did not give back the table, parameters and chart page as before the step");
  }
  return kNoMessage;
}

unsigned RandomUse::Redo() {
  const int index = stack()->index();
  Describe(QStringLiteral("redo at history point %1 of %2").arg(index).arg(stack()->count()));
  QApplication::setActiveWindow(Form1);
  if (Chance(50)) {
    QTest::keyClick(Form1->StringGrid1, Qt::Key_Y, Qt::ControlModifier);
  } else {
    Form1->Rredo->trigger();
  }
  if (index == stack()->count()) {
    if (stack()->index() != index) broken_ = QStringLiteral("redo acted with nothing to redo");
    return kNoMessage;
  }
  if (stack()->index() != index + 1) {
    broken_ = QStringLiteral("redo went to history point %1").arg(stack()->index());
  } else if (const auto& expected = tables_[static_cast<size_t>(index + 1)];
             expected && Fingerprint(document(), false) != *expected) {
    broken_ = QStringLiteral("redo did not give back the table after the step");
  }
  return kNoMessage;
}

void RandomUse::FollowHistory(int indexBefore, const QUndoCommand* firstBefore, std::uint64_t before,
                              std::uint64_t tableBefore) {
  const int index = stack()->index();
  const int count = stack()->count();
  const std::uint64_t table = Fingerprint(document(), false);
  if (count == 0) {
    // Emptied: the table as it stands is the one point.
    before_.assign(1, std::nullopt);
    tables_.assign(1, table);
    return;
  }
  if (index == indexBefore && count == static_cast<int>(tables_.size()) - 1 && stack()->command(0) == firstBefore) {
    if (table != tableBefore) broken_ = QStringLiteral("the table changed without a step of the history");
    return;
  }
  if (index != count) {
    broken_ = QStringLiteral("a step left the history at point %1 of %2").arg(index).arg(count);
    return;
  }
  if (indexBefore > 0 && stack()->command(0) != firstBefore) {
    // Rebuilt without its oldest steps: only the newest point is known.
    before_.assign(static_cast<size_t>(count) + 1, std::nullopt);
    tables_.assign(static_cast<size_t>(count) + 1, std::nullopt);
    tables_.back() = table;
    return;
  }
  // The new steps cut off whatever was undone. One step gives its point
  // before; a step that first ended the editing of a cell adds two.
  const auto kept = static_cast<size_t>(indexBefore) + 1;
  before_.resize(kept);
  tables_.resize(kept);
  const bool one = count == indexBefore + 1;
  before_.back() = one ? std::optional<std::uint64_t>(before) : std::nullopt;
  if (!one) tables_.back() = tableBefore;
  before_.resize(static_cast<size_t>(count) + 1, std::nullopt);
  tables_.resize(static_cast<size_t>(count) + 1, std::nullopt);
  tables_.back() = table;
}

QString RandomUse::Run() {
  if (!dir_.isValid()) return QStringLiteral("no temporary folder");
  app_ = std::make_unique<AppFixture>();
  app_->Start(PressOk);
  before_.assign(1, std::nullopt);
  tables_.assign(1, Fingerprint(document(), false));
  int totalWeight = 0;
  for (const Step& step : kSteps) totalWeight += step.weight;
  for (step_ = 1; step_ <= steps_; ++step_) {
    int choice = Uniform(1, totalWeight);
    const Step* step = kSteps;
    while (choice > step->weight) choice -= (step++)->weight;
    Describe(QString::fromUtf8(step->name));
    ++taken_[QString::fromUtf8(step->name)];
    const bool undoOrRedo = step->act == &RandomUse::Undo || step->act == &RandomUse::Redo;
    const int indexBefore = stack()->index();
    const QUndoCommand* firstBefore = stack()->count() > 0 ? stack()->command(0) : nullptr;
    const std::uint64_t before = Fingerprint(document(), true);
    const std::uint64_t tableBefore = Fingerprint(document(), false);
    const unsigned allowed = (this->*step->act)();
    // Whatever the step left pending (a modal's helper that found no modal
    // window) runs now, inside the step.
    QCoreApplication::processEvents();
    if (!undoOrRedo) FollowHistory(indexBefore, firstBefore, before, tableBefore);
    const QString broken = CheckRules(allowed);
    if (!broken.isEmpty()) return QStringLiteral("seed %1, step %2 (%3): %4").arg(seed_).arg(step_).arg(what_, broken);
    app_->seam.messages.clear();
  }
  QStringList taken;
  for (const auto& [name, count] : taken_) taken << QStringLiteral("%1 %2").arg(name).arg(count);
  qInfo("seed %u: %d steps (%s); %d calculations completed series, %d charts shown, %d files read, %d steps undone",
        seed_, steps_, qPrintable(taken.join(QStringLiteral(", "))), calculationsWithSeries_, chartsShown_,
        opensRead_, undone_);
  return QString();
}

}  // namespace

class RandomUseTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void run_data();
  void run();
};

void RandomUseTest::initTestCase() {
  for (const int signal : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL}) std::signal(signal, PrintCrashNote);
  previousHandler = qInstallMessageHandler(WatchQtMessages);
}

void RandomUseTest::run_data() {
  QTest::addColumn<unsigned>("seed");
  QTest::addColumn<int>("steps");
  const QByteArray seed = qgetenv("VEGA_RANDOM_SEED");
  const QByteArray steps = qgetenv("VEGA_RANDOM_STEPS");
  if (!seed.isEmpty() || !steps.isEmpty()) {
    QTest::newRow("chosen") << seed.toUInt() << (steps.isEmpty() ? 1000 : steps.toInt());
    return;
  }
  // A few thousand steps in all, so that the test command stays short.
  for (const unsigned fixed : {1u, 20240601u, 3141592653u}) {
    QTest::newRow(QByteArray::number(fixed).constData()) << fixed << 1000;
  }
}

void RandomUseTest::run() {
  QFETCH(unsigned, seed);
  QFETCH(int, steps);
  RandomUse use(seed, steps);
  const QString broken = use.Run();
  QVERIFY2(broken.isEmpty(), qPrintable(broken));
}

QTEST_MAIN(RandomUseTest)
#include "random_use_test.moc"
