#include "ui/main_window.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHelpEvent>
#include <QIcon>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QProxyStyle>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <utility>

#include "core/calculate.h"
#include "core/csv_file.h"
#include "core/errors.h"
#include "core/limits.h"
#include "core/report.h"
#include "core/table_file.h"
#include "core/text_block.h"
#include "core/workspace.h"
#include "ui/report_window.h"
#include "ui/parameters_dialog.h"
#include "ui/chart_window.h"
#include "ui/about_window.h"
#include "ui/data_grid.h"
#include "ui/error_display.h"
#include "ui/file_dialog.h"
#include "ui/hint_router.h"
#include "ui/save_file.h"
#include "ui/seam.h"
#include "ui/table_model.h"
#include "ui/text.h"

TForm1* Form1 = nullptr;

namespace {

// The window's user texts.
const QString kCaption = QStringLiteral(" Расчёт методом экстраполяции трендов");
const QString kFileMenu = QStringLiteral("&Файл");
const QString kServiceMenu = QStringLiteral("&Сервис");
const QString kHelpMenu = QStringLiteral("С&правка");
const QString kAbout = QStringLiteral("О программе");
// The calculate tool button's own hint says "экстраполяции" where the
// action's says "экстрополяции".
const QString kCalculateButtonHint = QStringLiteral("Расчитать|Расчитать методом экстраполяции трендов");
const QString kToolTipPattern = QStringLiteral("%1 (%2)");
const QString kErrorCaption = QStringLiteral("Ошибка");
const QString kInputError = QString::fromUtf8(vega::report::kInputErrorMessage);
const QString kPasteTooLarge =
    QStringLiteral("Вставляемый блок не помещается в таблицу:\nне более %1 наблюдений и %2 рядов.")
        .arg(vega::kMaxDataRows)
        .arg(vega::kMaxSeriesCount);
const QString kHelpFile = QStringLiteral("Help.doc");
const QString kHelpMissing = QStringLiteral("Ошибка \nОтсутствует файл 'Help.doc'");
const QString kSaveTitle = QStringLiteral("Сохранение таблицы данных");
const QString kOpenTitle = QStringLiteral("Открытие файла данных");
const QString kTableFilter = QStringLiteral("Файл таблиц (*.tdt)");
const QString kTableSuffix = QStringLiteral("tdt");
const QString kCsvFilter = QStringLiteral("Файлы CSV (*.csv)");
const QString kCsvSuffix = QStringLiteral("csv");
const QString kFirstSaveName = QStringLiteral("Таблица1");
const QString kWindowIcon = QStringLiteral(":/icons/vega.png");
const QString kPicture = QStringLiteral(":/icons/%1.png");

// The command table. "Cоздать" begins with a Latin C; the save hint has a
// blank on each side of "|". The exit command has no hint.
struct Command {
  QAction* TForm1::*action;
  const char* caption;
  const char* hint;
  int picture;
  QKeyCombination shortcut;
  void (TForm1::*handler)();
};

const Command kCommands[] = {
    {&TForm1::Rnew, "Очистить", "Cоздать|Очистить таблицу", 5, Qt::CTRL | Qt::Key_N, &TForm1::RnewExecute},
    {&TForm1::Ropen, "Открыть", "Открыть|Открытие файла данных", 3, Qt::CTRL | Qt::Key_O, &TForm1::RopenExecute},
    {&TForm1::rsave, "Сохранить", "Сохранить | Сохранить таблицу данных", 7, Qt::CTRL | Qt::Key_S,
     &TForm1::rsaveExecute},
    {&TForm1::Rexit, "Выход", "", 8, Qt::CTRL | Qt::Key_E, &TForm1::RexitExecute},
    {&TForm1::Rasch, "Расчитать", "Расчитать|Расчитать методом экстрополяции трендов", 10, Qt::CTRL | Qt::Key_Z,
     &TForm1::RaschExecute},
    {&TForm1::Rshow, "Параметры", "Установка параметров|Установка параметров таблицы", 9, Qt::CTRL | Qt::Key_D,
     &TForm1::RshowExecute},
    {&TForm1::Rgraph, "Построить график", "График|Построение графика по данным таблицы", 6, Qt::CTRL | Qt::Key_G,
     &TForm1::RgraphExecute},
    {&TForm1::Rhelp, "Помощь", "Помощь|Вызов файла помощи 'Help.doc'", 4, Qt::Key_F1, &TForm1::RhelpExecute},
};

constexpr QSize kWindowSize(530, 375);
constexpr int kToolBarHeight = 29;
constexpr QSize kToolButtonSize(23, 22);
constexpr int kToolSeparatorWidth = 8;
constexpr int kStatusBarHeight = 19;
constexpr int kToolTipWakeUpMs = 500;
constexpr int kToolTipShowMs = 2500;

QIcon Picture(int index) { return QIcon(kPicture.arg(index, 2, 10, QLatin1Char('0'))); }

// A tool button's tool-tip: the short hint, and the shortcut after it.
QString ToolTip(const QString& hint, const QKeySequence& shortcut) {
  return shortcut.isEmpty() ? ShortHint(hint)
                            : kToolTipPattern.arg(ShortHint(hint), shortcut.toString(QKeySequence::NativeText));
}

// The format of a file follows its name's extension, as in the core.
bool IsCsvName(const QString& fileName) { return vega::IsCsvFileName(QFile::encodeName(fileName).toStdString()); }

// A save dialog adds the suffix of the filter the user selected.
void UseFilter(QFileDialog& dialog, const QString& filter) {
  if (dialog.acceptMode() == QFileDialog::AcceptSave) {
    dialog.setDefaultSuffix(filter == kCsvFilter ? kCsvSuffix : kTableSuffix);
  }
}

// Runs a table dialog started in `folder` with `name` proposed (when there
// is one) under the filter that shows it.
QString ChooseTableFile(QFileDialog& dialog, const QString& folder, const QString& name) {
  dialog.setDirectory(folder);
  const QString filter = IsCsvName(name) ? kCsvFilter : kTableFilter;
  dialog.selectNameFilter(filter);
  UseFilter(dialog, filter);
  if (!name.isEmpty()) dialog.selectFile(name);
  return ChooseFile(dialog);
}

// The one table or CSV file a drag from a file manager carries; empty for
// anything else.
QString DraggedTableFile(const QMimeData* data) {
  if (data == nullptr || !data->hasUrls()) return QString();
  // urls() makes a new list at every call: one is kept while it is read.
  const QList<QUrl> urls = data->urls();
  if (urls.size() != 1) return QString();
  const QUrl& url = urls.constFirst();
  if (!url.isLocalFile()) return QString();
  const QString fileName = url.toLocalFile();
  const QString suffix = QFileInfo(fileName).suffix();
  const bool table = suffix.compare(kTableSuffix, Qt::CaseInsensitive) == 0 || IsCsvName(fileName);
  return table ? fileName : QString();
}

// The tool bar's buttons show their tips after the pointer rested 500 ms.
class ToolTipDelayStyle : public QProxyStyle {
 public:
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* data) const override {
    return hint == SH_ToolTip_WakeUpDelay ? kToolTipWakeUpMs : QProxyStyle::styleHint(hint, option, widget, data);
  }
};

// Gathers the report entries as the calculation makes them, one line each,
// straight into the text the report window shows, and the forecasts of the
// completed series. Once the first series is complete, the text reserves
// room for every series as long as that one and one more, for titles and
// numbers of other lengths: a text of megabytes is then never copied while
// it grows.
class ReportText : public vega::CalculationSink {
 public:
  ReportText(int seriesCount, std::vector<vega::SeriesForecast>& forecasts)
      : seriesCount_(seriesCount), forecasts_(forecasts) {}
  void Entry(std::string_view entry) override {
    if (!first_) text_ += QLatin1Char('\n');
    first_ = false;
    AppendCp1251(text_, entry);
  }
  void SeriesCompleted(vega::SeriesResult result) override {
    if (!reserved_) text_.reserve(text_.size() * (seriesCount_ + 1));
    reserved_ = true;
    forecasts_.push_back({std::move(result.title), std::move(result.forecast)});
  }
  QString TakeText() { return std::move(text_); }

 private:
  QString text_;
  int seriesCount_;
  std::vector<vega::SeriesForecast>& forecasts_;
  bool first_ = true;
  bool reserved_ = false;
};

class WaitCursor {
 public:
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

}  // namespace

TForm1::TForm1(vega::Workspace& workspace) : workspace_(workspace), saveFileName_(kFirstSaveName) {
  setWindowTitle(kCaption);
  setWindowIcon(QIcon(kWindowIcon));
  resize(kWindowSize);
  model_ = new TableModel(workspace_.table, this);
  StringGrid1 = new DataGrid(model_, this);
  setCentralWidget(StringGrid1);
  ConnectGuarded(StringGrid1, &DataGrid::pasteRequested, this, &TForm1::StringGrid1Paste);
  createActions();
  createMenus();
  createToolBar();
  createStatusBar();
  createDialogs();
  ApplicationEvents1 = new HintRouter(this);
  connect(ApplicationEvents1, &HintRouter::hintChanged, this, &TForm1::ApplicationEvents1Hint);
  setAcceptDrops(true);
}

void TForm1::createActions() {
  for (const Command& command : kCommands) {
    auto* action = new QAction(Picture(command.picture), QString::fromUtf8(command.caption), this);
    const QString hint = QString::fromUtf8(command.hint);
    if (!hint.isEmpty()) SetHint(action, hint);
    action->setShortcut(QKeySequence(command.shortcut));
    // The shortcuts act in the report window too; a modal window blocks them.
    action->setShortcutContext(Qt::ApplicationShortcut);
    action->setToolTip(ToolTip(hint, action->shortcut()));
    ConnectGuarded(action, &QAction::triggered, this, command.handler);
    addAction(action);
    this->*command.action = action;
  }
  N11 = new QAction(kAbout, this);
  ConnectGuarded(N11, &QAction::triggered, this, &TForm1::N11Click);
}

void TForm1::createMenus() {
  QMenuBar* bar = menuBar();
  bar->setNativeMenuBar(false);
  N1 = bar->addMenu(kFileMenu);
  N1->addActions({Rnew, Ropen, rsave});
  N1->addSeparator();
  N1->addAction(Rexit);
  N2 = bar->addMenu(kServiceMenu);
  N2->addActions({Rasch, Rshow});
  N3 = bar->addMenu(kHelpMenu);
  N3->addActions({Rhelp, N11});
}

void TForm1::createToolBar() {
  ToolBar1 = new QToolBar(this);
  ToolBar1->setMovable(false);
  ToolBar1->setFloatable(false);
  ToolBar1->setContextMenuPolicy(Qt::PreventContextMenu);
  ToolBar1->setIconSize(QSize(16, 16));
  ToolBar1->setToolButtonStyle(Qt::ToolButtonIconOnly);
  ToolBar1->setFixedHeight(kToolBarHeight);
  addToolBar(Qt::TopToolBarArea, ToolBar1);
  auto* buttonStyle = new ToolTipDelayStyle;
  buttonStyle->setParent(ToolBar1);
  const auto addButton = [this, buttonStyle](QAction* action) {
    ToolBar1->addAction(action);
    auto* button = static_cast<QToolButton*>(ToolBar1->widgetForAction(action));
    button->setFixedSize(kToolButtonSize);
    button->setStyle(buttonStyle);
    button->installEventFilter(this);
    if (action->property(kHintProperty).isValid()) SetHint(button, action->property(kHintProperty).toString());
    return button;
  };
  const auto addSeparator = [this] { ToolBar1->widgetForAction(ToolBar1->addSeparator())->setFixedWidth(kToolSeparatorWidth); };
  addButton(Rnew);
  addButton(Ropen);
  addButton(rsave);
  addSeparator();
  addButton(Rshow);
  ToolButton1 = addButton(Rasch);
  SetHint(ToolButton1, kCalculateButtonHint);
  ToolButton1->setToolTip(ToolTip(kCalculateButtonHint, Rasch->shortcut()));
  addButton(Rgraph);
  addSeparator();
  addButton(Rhelp);
}

void TForm1::createStatusBar() {
  StatusBar1 = new QStatusBar(this);
  StatusBar1->setFixedHeight(kStatusBarHeight);
  StatusBar1->setSizeGripEnabled(true);
  setStatusBar(StatusBar1);
}

void TForm1::createDialogs() {
  // Qt's own dialogs, not the desktop's, so that they look and behave the
  // same everywhere. Neither asks before replacing a file.
  const auto createDialog = [this](const QString& title, QFileDialog::AcceptMode mode) {
    auto* dialog = new QFileDialog(this, title);
    dialog->setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::DontConfirmOverwrite);
    dialog->setAcceptMode(mode);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setNameFilters({kTableFilter, kCsvFilter});
    connect(dialog, &QFileDialog::filterSelected, dialog,
            [dialog](const QString& filter) { UseFilter(*dialog, filter); });
    return dialog;
  };
  SaveDialog1 = createDialog(kSaveTitle, QFileDialog::AcceptSave);
  SaveDialog1->setDefaultSuffix(kTableSuffix);
  OpenDialog1 = createDialog(kOpenTitle, QFileDialog::AcceptOpen);
}

bool TForm1::event(QEvent* event) {
  // Qt's status tips would overwrite the status bar; it shows only the
  // application's current hint.
  if (event->type() == QEvent::StatusTip) return true;
  return QMainWindow::event(event);
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  // A tool button's tip vanishes after its own time, however long the text.
  if (event->type() == QEvent::ToolTip) {
    auto* button = static_cast<QWidget*>(watched);
    QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), button->toolTip(), button, QRect(),
                       kToolTipShowMs);
    return true;
  }
  return QMainWindow::eventFilter(watched, event);
}

void TForm1::showEvent(QShowEvent* event) {
  if (!shown_) {
    shown_ = true;
    QRect frame(QPoint(), size());
    frame.moveCenter(screen()->availableGeometry().center());
    move(frame.topLeft());
    Guarded([this] { FormShow(); });
  }
  QMainWindow::showEvent(event);
}

void TForm1::FormShow() {
  // A file that cannot be opened is reported, and start-up goes on as
  // without it.
  if (!startFileName_.isEmpty()) Guarded([this] { OpenFile(startFileName_); });
  Form3->exec();
}

void TForm1::dragEnterEvent(QDragEnterEvent* event) {
  if (!DraggedTableFile(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent* event) {
  const QString fileName = DraggedTableFile(event->mimeData());
  if (fileName.isEmpty()) return;
  event->acceptProposedAction();
  Guarded([this, &fileName] { OpenFile(fileName); });
}

void TForm1::ApplicationEvents1Hint() {
  const QString& hint = ApplicationEvents1->currentHint();
  StatusBar1->showMessage(hint);
  Form4->StatusBar1->showMessage(hint);
}

void TForm1::RnewExecute() { workspace_.table.ClearTable(); }

void TForm1::rsaveExecute() {
  const QString fileName = ChooseTableFile(*SaveDialog1, DialogFolder(), QFileInfo(saveFileName_).fileName());
  if (fileName.isEmpty()) return;
  saveFileName_ = fileName;
  lastFolder_ = QFileInfo(fileName).absolutePath();
  const vega::DataTable& table = workspace_.table;
  SaveFileBytes(fileName, IsCsvName(fileName)
                              ? vega::CsvFileBytes(vega::TableRecords(table), workspace_.separators.decimal)
                              : vega::TableFileBytes(vega::WriteTableLines(table)));
}

void TForm1::RopenExecute() {
  const QString fileName = ChooseTableFile(*OpenDialog1, DialogFolder(), QFileInfo(openFileName_).fileName());
  if (fileName.isEmpty()) {
    workspace_.CancelOpen();
    return;
  }
  OpenFile(fileName);
}

void TForm1::OpenFile(const QString& fileName) {
  openFileName_ = fileName;
  lastFolder_ = QFileInfo(fileName).absolutePath();
  workspace_.OpenTable(QFile::encodeName(fileName).toStdString());
}

QString TForm1::DialogFolder() const { return lastFolder_.isEmpty() ? QDir::homePath() : lastFolder_; }

void TForm1::RexitExecute() { close(); }

void TForm1::RshowExecute() { Form3->exec(); }

void TForm1::RaschExecute() {
  workspace_.forecastList.clear();
  workspace_.lastForecasts.clear();
  bool calculated = true;
  {
    const WaitCursor wait;
    ReportText report(workspace_.table.ColCount() - 1, workspace_.lastForecasts);
    try {
      vega::Calculate(workspace_.table, workspace_.parameters, workspace_.separators.decimal, report,
                      &workspace_.forecastList);
    } catch (const vega::CalculationError&) {
      calculated = false;
    } catch (...) {
      Form2->SetReport(report.TakeText());
      throw;
    }
    // The partial report of a failed calculation shows as well.
    Form2->SetReport(report.TakeText());
    if (calculated) Form2->ShowReport();
  }
  if (!calculated) Seam().ShowMessage(this, kInputError, kErrorCaption, QMessageBox::Critical);
}

void TForm1::RgraphExecute() { Form4->RgraphExecute(); }

void TForm1::RhelpExecute() {
  // The help document is looked up in the current directory. The desktop
  // may report that it cannot open it after the command has returned; the
  // message then comes over this window.
  const auto showFailure = [this] { Seam().ShowMessage(this, kHelpMissing, kErrorCaption, QMessageBox::Critical); };
  const QFileInfo help(kHelpFile);
  if (!help.isFile()) {
    showFailure();
    return;
  }
  Seam().OpenDocument(help.absoluteFilePath(), this, showFailure);
}

void TForm1::StringGrid1Paste(QPoint cell, const QString& text) {
  vega::TextBlock block = vega::SplitTextBlock(ToCp1251(text));
  const QRect pasted(cell, QSize(vega::BlockWidth(block), static_cast<int>(block.size())));
  if (!workspace_.PasteBlock(cell.x(), cell.y(), std::move(block))) {
    Seam().ShowMessage(this, kPasteTooLarge, kErrorCaption, QMessageBox::Critical);
    return;
  }
  if (!pasted.isEmpty()) StringGrid1->selectCells(pasted);
}

void TForm1::N11Click() { Form5->exec(); }
