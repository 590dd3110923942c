#include "ui/main_window.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QHelpEvent>
#include <QIcon>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QProxyStyle>
#include <QScreen>
#include <QSessionManager>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <optional>
#include <utility>

#include "core/calculate.h"
#include "core/cp1251.h"
#include "core/csv_dialect.h"
#include "core/csv_reader.h"
#include "core/csv_writer.h"
#include "core/errors.h"
#include "core/failed_cell.h"
#include "core/limits.h"
#include "core/report.h"
#include "core/table_file.h"
#include "core/table_limits.h"
#include "core/table_reading.h"
#include "core/table_step.h"
#include "core/text_block.h"
#include "core/document.h"
#include "ui/report_window.h"
#include "ui/parameters_dialog.h"
#include "ui/chart_window.h"
#include "ui/about_window.h"
#include "ui/analysis_window.h"
#include "ui/data_grid.h"
#include "ui/editor_keys.h"
#include "ui/error_display.h"
#include "ui/file_dialog.h"
#include "ui/hint_router.h"
#include "ui/long_work.h"
#include "ui/recent_files.h"
#include "ui/recovery.h"
#include "ui/save_file.h"
#include "ui/seam.h"
#include "ui/table_history.h"
#include "ui/table_model.h"
#include "ui/text.h"

TForm1* Form1 = nullptr;

namespace {

// The window's user texts.
const QString kCaption = QStringLiteral(" Расчёт методом экстраполяции трендов");
const QString kFileMenu = QStringLiteral("&Файл");
// "С&правка" takes "п".
const QString kEditMenu = QStringLiteral("П&равка");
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
const QString kPasteCellTooLong =
    QStringLiteral("Вставляемый блок не помещается в таблицу:\nячейка длиннее %1 знаков.").arg(vega::kMaxCellLength);
const QString kTransposeTooLarge =
    QStringLiteral("Транспонированная таблица не помещается: не более %1 наблюдений и %2 рядов.")
        .arg(vega::kMaxDataRows)
        .arg(vega::kMaxSeriesCount);
const QString kHelpFile = QStringLiteral("Help.doc");
const QString kHelpMissing = QStringLiteral("Ошибка \nОтсутствует файл 'Help.doc'");
const QString kSaveTitle = QStringLiteral("Сохранение таблицы данных");
const QString kOpenTitle = QStringLiteral("Открытие файла данных");
// The open dialog's first filter shows every format read.
const QString kDataFilter = QStringLiteral("Файлы данных (*.tdt *.csv *.txt *.tsv)");
const QString kTableFilter = QStringLiteral("Файл таблиц (*.tdt)");
const QString kTextFilter = QStringLiteral("Текст с разделителями (*.txt *.tsv)");
const QString kAllFilter = QStringLiteral("Все файлы (*)");
const QStringList kTextSuffixes = {QStringLiteral("txt"), QStringLiteral("tsv")};
const QString kFirstSaveName = QStringLiteral("Таблица1");
const QString kTableCut = QString::fromUtf8(vega::kTableCutMessage);
const QString kUnsavedQuestion = QStringLiteral("Таблица изменена. Сохранить изменения?");
const QString kDropsLinesQuestion = QStringLiteral(
    "Файл «%1» содержит строки вне таблицы (заголовки, примечания или не взятые наблюдения); при сохранении они "
    "пропадут.");
const QString kSaveAsChoice = QStringLiteral("Сохранить как…");
const QString kReplaceChoice = QStringLiteral("Заменить");
// The caption while a file is current: its name, "*" while changed.
const QString kFileCaption = QStringLiteral("%1%2 —%3");
const QString kSaveChoice = QStringLiteral("Сохранить");
const QString kDiscardChoice = QStringLiteral("Не сохранять");
const QString kCancelChoice = QStringLiteral("Отмена");
const QString kCannotUndoQuestion =
    QStringLiteral("Эту операцию нельзя будет отменить: таблица слишком велика для журнала отмены. Продолжить?");
const QString kContinueChoice = QStringLiteral("Продолжить");
const QString kRecoveryQuestion = QStringLiteral("Найдена несохранённая таблица от %1 (%2). Восстановить?");
const QString kRecoveryTime = QStringLiteral("dd.MM.yyyy HH:mm");
const QString kRecoverChoice = QStringLiteral("Восстановить");
const QString kRemoveChoice = QStringLiteral("Удалить");
const QString kLaterChoice = QStringLiteral("Позже");
const QString kPasteTableLabel = QStringLiteral("Вставка таблицы…");
const QString kWindowIcon = QStringLiteral(":/icons/vega.png");
const QString kPicture = QStringLiteral(":/icons/%1.png");

constexpr int kNoPicture = -1;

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
    {&TForm1::RsaveAs, "Сохранить как…", "Сохранить как|Сохранить таблицу в другом файле", kNoPicture,
     Qt::CTRL | Qt::SHIFT | Qt::Key_S, &TForm1::RsaveAsExecute},
    {&TForm1::Rexit, "Выход", "", 8, Qt::CTRL | Qt::Key_E, &TForm1::RexitExecute},
    {&TForm1::Rasch, "Расчитать", "Расчитать|Расчитать методом экстрополяции трендов", 10, Qt::CTRL | Qt::Key_Z,
     &TForm1::RaschExecute},
    {&TForm1::Rshow, "Параметры", "Установка параметров|Установка параметров таблицы", 9, Qt::CTRL | Qt::Key_D,
     &TForm1::RshowExecute},
    {&TForm1::Rgraph, "Построить график", "График|Построение графика по данным таблицы", 6, Qt::CTRL | Qt::Key_G,
     &TForm1::RgraphExecute},
    {&TForm1::Rhelp, "Помощь", "Помощь|Вызов файла помощи 'Help.doc'", 4, Qt::Key_F1, &TForm1::RhelpExecute},
    {&TForm1::Ranalysis, "Анализ тренда…", "Анализ тренда|Показатели качества, проверка остатков и выбор формы тренда",
     kNoPicture, Qt::CTRL | Qt::Key_R, &TForm1::RanalysisExecute},
};
// The analysis command's picture has a name of its own.
const QString kAnalysisPicture = QStringLiteral(":/icons/analysis.png");

// The edit commands: menu items without pictures or tool buttons, acting in
// this window only.
struct EditCommand {
  QAction* TForm1::*action;
  const char* caption;
  const char* hint;
  QKeyCombination shortcut;
  void (TForm1::*handler)();
};

const EditCommand kEditCommands[] = {
    {&TForm1::Rundo, "Отменить", "Отменить|Отменить последнее изменение таблицы", kUndoKey, &TForm1::RundoExecute},
    {&TForm1::Rredo, "Повторить", "Повторить|Повторить отменённое изменение таблицы", kRedoKey,
     &TForm1::RredoExecute},
    {&TForm1::Rcut, "Вырезать", "Вырезать|Вырезать выделенные ячейки", Qt::CTRL | Qt::Key_X, &TForm1::RcutExecute},
    {&TForm1::Rcopy, "Копировать", "Копировать|Копировать выделенные ячейки", Qt::CTRL | Qt::Key_C,
     &TForm1::RcopyExecute},
    {&TForm1::Rpaste, "Вставить", "Вставить|Вставить из буфера обмена", Qt::CTRL | Qt::Key_V, &TForm1::RpasteExecute},
    {&TForm1::RpasteTable, "Вставить таблицу", "Вставить таблицу|Заменить таблицу содержимым буфера обмена",
     Qt::CTRL | Qt::SHIFT | Qt::Key_V, &TForm1::RpasteTableExecute},
    {&TForm1::Rdelete, "Удалить", "Удалить|Очистить выделенные ячейки", Qt::Key_Delete, &TForm1::RdeleteExecute},
    {&TForm1::RselectAll, "Выделить всё", "Выделить всё|Выделить все ячейки данных", Qt::CTRL | Qt::Key_A,
     &TForm1::RselectAllExecute},
    {&TForm1::Rtranspose, "Транспонировать", "Транспонировать|Поменять местами строки и столбцы таблицы",
     Qt::CTRL | Qt::SHIFT | Qt::Key_T, &TForm1::RtransposeExecute},
};

constexpr QSize kWindowSize(530, 375);
constexpr int kToolBarHeight = 29;
constexpr QSize kToolButtonSize(23, 22);
constexpr int kToolSeparatorWidth = 8;
constexpr int kStatusBarHeight = 19;
constexpr int kToolTipWakeUpMs = 500;
constexpr int kToolTipShowMs = 2500;

QIcon Picture(int index) {
  return index == kNoPicture ? QIcon() : QIcon(kPicture.arg(index, 2, 10, QLatin1Char('0')));
}

// A tool button's tool-tip: the short hint, and the shortcut after it.
QString ToolTip(const QString& hint, const QKeySequence& shortcut) {
  return shortcut.isEmpty() ? ShortHint(hint)
                            : kToolTipPattern.arg(ShortHint(hint), shortcut.toString(QKeySequence::NativeText));
}

// The format a file is saved in follows its name's extension, as in the
// core: CSV, delimited text (tabs) or a table file.
bool IsCsvName(const QString& fileName) { return vega::IsCsvFileName(QFile::encodeName(fileName).toStdString()); }
bool IsTextName(const QString& fileName) {
  return kTextSuffixes.contains(QFileInfo(fileName).suffix(), Qt::CaseInsensitive);
}

// The filter that shows a file of the format of `name`; in the open dialog,
// a name of no format's shows every file.
const QString& FilterOf(const QString& name, FileDialogMode mode) {
  if (IsCsvName(name)) return kCsvFilter;
  if (IsTextName(name)) return kTextFilter;
  const bool table = QFileInfo(name).suffix().compare(QStringLiteral("tdt"), Qt::CaseInsensitive) == 0;
  return table || mode == FileDialogMode::kSave ? kTableFilter : kAllFilter;
}

// The one local file, of any name, a drag from a file manager carries;
// empty for anything else.
QString DraggedTableFile(const QMimeData* data) {
  if (data == nullptr || !data->hasUrls()) return QString();
  // urls() makes a new list at every call: one is kept while it is read.
  const QList<QUrl> urls = data->urls();
  if (urls.size() != 1) return QString();
  const QUrl& url = urls.constFirst();
  if (!url.isLocalFile()) return QString();
  // The open command reads it by what it is, and refuses what is no table;
  // a folder is no file to drop.
  const QString fileName = url.toLocalFile();
  return QFileInfo(fileName).isDir() ? QString() : fileName;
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
// straight into the text the report window shows. Once the first series is
// complete, the text reserves room for every series as long as that one and
// one more, for titles and numbers of other lengths: a text of megabytes is
// then never copied while it grows.
class ReportText : public vega::CalculationSink {
 public:
  explicit ReportText(int seriesCount) : seriesCount_(seriesCount) {}
  void Entry(std::string_view entry) override {
    if (!first_) text_ += QLatin1Char('\n');
    first_ = false;
    AppendCp1251(text_, entry);
  }
  void SeriesCompleted(vega::SeriesResult) override {
    if (!reserved_) text_.reserve(text_.size() * (seriesCount_ + 1));
    reserved_ = true;
  }
  QString TakeText() { return std::move(text_); }

 private:
  QString text_;
  int seriesCount_;
  bool first_ = true;
  bool reserved_ = false;
};

// The table of a file; a failure that knows why says so beside its message.
vega::DataTable ReadFile(const vega::Document& document, const QString& fileName, const std::string& path,
                         vega::Progress& progress, vega::FileForm* form) {
  try {
    return document.ReadTable(path, &progress, form);
  } catch (const vega::SystemError& error) {
    throw Informed(fileName, error);
  } catch (const vega::LineError& error) {
    throw Informed(fileName, error);
  }
}

class WaitCursor {
 public:
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

}  // namespace

TForm1::TForm1(vega::Document& document, RecentFolder& recent, int recoveryDelayMs)
    : document_(document),
      recent_(recent),
      saveDialog1_(this, kSaveTitle, FileDialogMode::kSave, {kTableFilter, kCsvFilter, kTextFilter}),
      openDialog1_(this, kOpenTitle, FileDialogMode::kOpen,
                   {kDataFilter, kTableFilter, kCsvFilter, kTextFilter, kAllFilter}) {
  setWindowTitle(kCaption);
  setWindowIcon(QIcon(kWindowIcon));
  resize(kWindowSize);
  model_ = new TableModel(std::make_unique<TableModel::DocumentCells>(document_), this);
  StringGrid1 = new DataGrid(model_, this);
  setCentralWidget(StringGrid1);
  history_ = new TableHistory(document_, this);
  recovery_ = new Recovery(document_, this, recoveryDelayMs);
  connect(recovery_, &Recovery::documentChanged, this, &TForm1::UpdateCaption);
  connect(StringGrid1, &DataGrid::editStarted, this, &TForm1::StringGrid1EditStarted);
  connect(StringGrid1, &DataGrid::editFinished, this, &TForm1::StringGrid1EditFinished);
  createActions();
  createEditActions();
  createMenus();
  createToolBar();
  createStatusBar();
  ApplicationEvents1 = new HintRouter(this);
  connect(ApplicationEvents1, &HintRouter::hintChanged, this, &TForm1::ApplicationEvents1Hint);
  setAcceptDrops(true);
  connect(qApp, &QGuiApplication::commitDataRequest, this,
          [this](QSessionManager& manager) { Guarded([this, &manager] { CommitData(manager); }); });
}

TForm1::~TForm1() {
  disconnect(StringGrid1, nullptr, this, nullptr);
  document_.SetChartPageListener(nullptr);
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
  Ranalysis->setIcon(QIcon(kAnalysisPicture));
  N11 = new QAction(kAbout, this);
  ConnectGuarded(N11, &QAction::triggered, this, &TForm1::N11Click);
}

void TForm1::createEditActions() {
  for (const EditCommand& command : kEditCommands) {
    auto* action = new QAction(QString::fromUtf8(command.caption), this);
    SetHint(action, QString::fromUtf8(command.hint));
    action->setShortcut(QKeySequence(command.shortcut));
    action->setShortcutContext(Qt::WindowShortcut);
    ConnectGuarded(action, &QAction::triggered, this, command.handler);
    addAction(action);
    this->*command.action = action;
  }
  QUndoStack* stack = history_->stack();
  Rundo->setEnabled(false);
  Rredo->setEnabled(false);
  connect(stack, &QUndoStack::canUndoChanged, Rundo, &QAction::setEnabled);
  connect(stack, &QUndoStack::canRedoChanged, Rredo, &QAction::setEnabled);
  // The other items follow the grid's cells and selection and the clipboard.
  QClipboard* clipboard = QGuiApplication::clipboard();
  const auto clipboardChanged = [this, clipboard] {
    const QMimeData* mime = clipboard->mimeData();
    clipboardHasText_ = mime != nullptr && mime->hasText();
    UpdateEditActions();
  };
  connect(clipboard, &QClipboard::dataChanged, this, clipboardChanged);
  connect(StringGrid1->selectionModel(), &QItemSelectionModel::selectionChanged, this, &TForm1::UpdateEditActions);
  connect(StringGrid1->selectionModel(), &QItemSelectionModel::currentChanged, this, &TForm1::UpdateEditActions);
  connect(model_, &QAbstractItemModel::modelReset, this, &TForm1::UpdateEditActions);
  clipboardChanged();
}

void TForm1::UpdateEditActions() {
  const bool block = !StringGrid1->selectedCells().isEmpty();
  Rcut->setEnabled(block);
  Rcopy->setEnabled(block);
  Rdelete->setEnabled(block);
  Rpaste->setEnabled(block && clipboardHasText_);
  RpasteTable->setEnabled(clipboardHasText_);
  RselectAll->setEnabled(model_->rowCount() > 0 && model_->columnCount() > 0);
}

void TForm1::createMenus() {
  QMenuBar* bar = menuBar();
  bar->setNativeMenuBar(false);
  N1 = bar->addMenu(kFileMenu);
  N1->addActions({Rnew, Ropen, rsave, RsaveAs});
  N1->addSeparator();
  N1->addAction(Rexit);
  recentFiles_ = new RecentFiles(N1, Rexit, this);
  ConnectGuarded(recentFiles_, &RecentFiles::openRequested, this, &TForm1::RecentFileExecute);
  N4 = bar->addMenu(kEditMenu);
  N4->addActions({Rundo, Rredo});
  N4->addSeparator();
  N4->addActions({Rcut, Rcopy, Rpaste, RpasteTable, Rdelete});
  N4->addSeparator();
  N4->addAction(RselectAll);
  N4->addSeparator();
  N4->addAction(Rtranspose);
  StringGrid1->addActions(N4->actions());
  StringGrid1->setContextMenuPolicy(Qt::ActionsContextMenu);
  N2 = bar->addMenu(kServiceMenu);
  N2->addActions({Rasch, Rshow, Ranalysis});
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
  addSeparator();
  addButton(Ranalysis);
}

void TForm1::createStatusBar() {
  StatusBar1 = new QStatusBar(this);
  StatusBar1->setFixedHeight(kStatusBarHeight);
  StatusBar1->setSizeGripEnabled(true);
  setStatusBar(StatusBar1);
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
  // A recovered table is the table the run starts with, changed; the
  // parameters dialog and the command-line file wait for the next run.
  if (RecoverCopy()) return;
  // A file named on the command line is the table: the window comes up with
  // it at once. One that cannot be opened is reported, and start-up goes on
  // as without it, with the parameters dialog.
  bool opened = false;
  if (!startFileName_.isEmpty()) {
    Guarded([this, &opened] { opened = OpenFile(startFileName_, OpenAs::kStartTable); });
  }
  if (!opened) EditParameters();
  // The table the run starts with is no change to undo.
  document_.Start();
}

bool TForm1::RecoverCopy() {
  for (const RecoveryCopy& copy : recovery_->FindCopies()) {
    const QString file = QFileInfo(QFile::decodeName(QByteArray::fromStdString(copy.fileName))).fileName();
    const QString text = kRecoveryQuestion.arg(copy.time.toString(kRecoveryTime), file.isEmpty() ? kFirstSaveName : file);
    const QMessageBox::StandardButton answer =
        Seam().Ask(this, text, kApplicationTitle,
                   {{QMessageBox::Yes, kRecoverChoice}, {QMessageBox::Discard, kRemoveChoice},
                    {QMessageBox::Cancel, kLaterChoice}},
                   QMessageBox::Cancel, QMessageBox::Question, QMessageBox::Yes);
    if (answer == QMessageBox::Discard) Recovery::Remove(copy);
    if (answer != QMessageBox::Yes) continue;
    // A copy that cannot be read is reported and kept; the next one is asked.
    bool recovered = false;
    Guarded([this, &copy, &recovered] {
      document_.Recover(Recovery::ReadTable(copy), copy.fileName, copy.leadPeriod, copy.form);
      recovered = true;
    });
    if (!recovered) continue;
    // The table is this run's copy before the old one goes.
    recovery_->WriteNow();
    Recovery::Remove(copy);
    return true;
  }
  return false;
}

void TForm1::closeEvent(QCloseEvent* event) {
  bool close = false;
  Guarded([this, &close] { close = ConfirmDiscard(); });
  if (close) {
    QMainWindow::closeEvent(event);
  } else {
    event->ignore();
  }
}

bool TForm1::ConfirmDiscard() {
  StringGrid1->finishEditing();
  if (!document_.IsChanged()) return true;
  const QMessageBox::StandardButton answer =
      Seam().Ask(this, kUnsavedQuestion, kApplicationTitle,
                 {{QMessageBox::Save, kSaveChoice}, {QMessageBox::Discard, kDiscardChoice},
                  {QMessageBox::Cancel, kCancelChoice}},
                 QMessageBox::Cancel, QMessageBox::Question);
  if (answer == QMessageBox::Discard) return true;
  if (answer != QMessageBox::Save) return false;
  bool saved = false;
  Guarded([this, &saved] { saved = Save(); });
  return saved;
}

bool TForm1::MayEmptyHistory(bool fits) {
  if (fits) return true;
  if (document_.IsChanged()) return ConfirmDiscard();
  // Unchanged, but with steps to undo or redo that would be lost.
  if (history_->stack()->count() == 0) return true;
  return Seam().Ask(this, kCannotUndoQuestion, kApplicationTitle,
                    {{QMessageBox::Yes, kContinueChoice}, {QMessageBox::Cancel, kCancelChoice}}, QMessageBox::Cancel,
                    QMessageBox::Warning) == QMessageBox::Yes;
}

void TForm1::dragEnterEvent(QDragEnterEvent* event) {
  if (!DraggedTableFile(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent* event) {
  const QString fileName = DraggedTableFile(event->mimeData());
  if (fileName.isEmpty()) return;
  event->acceptProposedAction();
  // Opened once the drop is over: the file manager waits for its end, and a
  // long open must not hold it.
  QMetaObject::invokeMethod(
      this, [this, fileName] { Guarded([this, &fileName] { OpenFile(fileName); }); }, Qt::QueuedConnection);
}

void TForm1::ApplicationEvents1Hint() {
  const QString& hint = ApplicationEvents1->currentHint();
  StatusBar1->showMessage(hint);
  chart_->StatusBar1->showMessage(hint);
}

void TForm1::RnewExecute() {
  StringGrid1->finishEditing();
  if (!MayEmptyHistory(document_.ClearTableFitsHistory())) return;
  document_.ClearTable();
}

void TForm1::rsaveExecute() { Save(); }

void TForm1::RsaveAsExecute() { SaveAs(); }

bool TForm1::Save() {
  const QString current = CurrentFileName();
  if (current.isEmpty()) return SaveAs();
  StringGrid1->finishEditing();
  // The file read had lines the table did not take: written in its own
  // form, it would lose them.
  if (document_.SaveDropsLines()) {
    const QMessageBox::StandardButton answer =
        Seam().Ask(this, kDropsLinesQuestion.arg(QFileInfo(current).fileName()), kApplicationTitle,
                   {{QMessageBox::Save, kSaveAsChoice}, {QMessageBox::Yes, kReplaceChoice},
                    {QMessageBox::Cancel, kCancelChoice}},
                   QMessageBox::Cancel, QMessageBox::Warning, QMessageBox::Save);
    if (answer == QMessageBox::Save) return SaveAs();
    if (answer != QMessageBox::Yes) return false;
  }
  return SaveTo(current, document_.CurrentForm());
}

bool TForm1::SaveAs() {
  const QString current = CurrentFileName();
  const QString name = current.isEmpty() ? kFirstSaveName : current;
  const QString fileName = ChooseFile(*SaveDialog1(), recent_, name, FilterOf(name, FileDialogMode::kSave));
  if (fileName.isEmpty()) return false;
  // A file chosen here is written in the program's own form of its name.
  vega::FileForm form;
  const char decimal = document_.Separators().decimal;
  if (IsCsvName(fileName) || IsTextName(fileName)) {
    form.delimited = true;
    form.dialect = IsCsvName(fileName) ? vega::OwnCsvDialect(decimal) : vega::OwnTextDialect(decimal);
  }
  return SaveTo(fileName, form);
}

bool TForm1::SaveTo(const QString& fileName, vega::FileForm form) {
  // The cell being edited is saved as it stands; its editing ends here, so
  // that the saved table is a point of the history.
  StringGrid1->finishEditing();
  recent_.Note(fileName);
  const vega::DataTable& table = document_.Table();
  const char decimal = document_.Separators().decimal;
  // Cancelled, the save leaves the old file as it was.
  const bool written = RunLongWork(this, WritingFileLabel(fileName), [&](vega::Progress& progress) {
    SaveFile(fileName, [&](vega::ByteSink& sink) {
      if (form.delimited) {
        vega::WriteCsvFile(table, form.dialect, decimal, sink, &progress);
      } else {
        vega::WriteTableFile(table, sink, &progress);
      }
    });
  });
  if (!written) return false;
  // The file holds the table alone now.
  form.taken = vega::RecordsTaken();
  document_.Saved(QFile::encodeName(fileName).toStdString(), std::move(form));
  recentFiles_->Add(fileName);
  return true;
}

void TForm1::UpdateCaption() {
  const QString name = QFileInfo(CurrentFileName()).fileName();
  const QString caption =
      name.isEmpty() ? kCaption
                     : kFileCaption.arg(name, document_.IsChanged() ? QStringLiteral("*") : QString(), kCaption);
  if (windowTitle() != caption) setWindowTitle(caption);
}

bool TForm1::TableChanged() const { return document_.IsChanged(); }

QString TForm1::CurrentFileName() const { return QFile::decodeName(QByteArray::fromStdString(document_.FileName())); }

void TForm1::RopenExecute() {
  const QString current = CurrentFileName();
  const QString& filter = current.isEmpty() ? kDataFilter : FilterOf(current, FileDialogMode::kOpen);
  const QString fileName = ChooseFile(*OpenDialog1(), recent_, openFileName_, filter);
  if (fileName.isEmpty()) {
    StringGrid1->finishEditing();
    document_.CancelOpen();
    return;
  }
  OpenFile(fileName);
}

void TForm1::RecentFileExecute(const QString& fileName) { OpenFile(fileName); }

bool TForm1::OpenFile(const QString& fileName, OpenAs openAs) {
  StringGrid1->finishEditing();
  openFileName_ = fileName;
  recent_.Note(fileName);
  std::string path = QFile::encodeName(fileName).toStdString();
  // The file is read into a table of its own: cancelled, the open changes
  // nothing.
  vega::DataTable read;
  vega::FileForm form;
  if (!RunLongWork(this, ReadingFileLabel(fileName), [&](vega::Progress& progress) {
        read = ReadFile(document_, fileName, path, progress, &form);
      })) {
    return false;
  }
  // Delimited text is taken within the limits as it is read, and says what
  // it took; a table file is cut to them when it is taken.
  const QString taken = QString::fromStdString(vega::TakenMessage(form.taken));
  if (openAs == OpenAs::kStartTable) {
    // Nothing to undo before it: a step would copy the whole table only for
    // the history to be cleared.
    SayIfCut(document_.StartWithFile(std::move(read), std::move(path), std::move(form)), taken);
    recentFiles_->Add(fileName);
    return true;
  }
  if (!MayEmptyHistory(document_.ReplacementFits(read))) return false;
  SayIfCut(document_.OpenFile(std::move(read), std::move(path), std::move(form)), taken);
  recentFiles_->Add(fileName);
  return true;
}

void TForm1::SayIfCut(bool cut, const QString& taken) {
  if (!taken.isEmpty() || cut) {
    Seam().ShowMessage(this, taken.isEmpty() ? kTableCut : taken, kApplicationTitle, QMessageBox::Information);
  }
}

void TForm1::StringGrid1EditStarted(QPoint cell) { document_.StartTyping(cell.x(), cell.y()); }

void TForm1::StringGrid1EditFinished() { document_.FinishTyping(); }

void TForm1::RundoExecute() {
  StringGrid1->finishEditing();
  history_->stack()->undo();
}

void TForm1::RredoExecute() {
  StringGrid1->finishEditing();
  history_->stack()->redo();
}

void TForm1::RcutExecute() {
  StringGrid1->finishEditing();
  if (!MayClearSelection()) return;
  StringGrid1->copySelectedCells();
  StringGrid1->clearSelectedCells();
}

bool TForm1::MayClearSelection() {
  const QRect block = StringGrid1->selectedCells();
  return MayEmptyHistory(document_.ClearFitsHistory(block.x(), block.y(), block.width(), block.height()));
}

void TForm1::RcopyExecute() { StringGrid1->copySelectedCells(); }

void TForm1::RpasteExecute() {
  const QRect block = StringGrid1->selectedCells();
  if (!block.isEmpty()) StringGrid1Paste(block.topLeft(), QGuiApplication::clipboard()->text());
}

void TForm1::RpasteTableExecute() {
  // Read as the bytes of a CSV file: the same header rule, labels, titles,
  // separators and limits as an opened file, into a table of its own, so
  // that a cancelled paste changes nothing.
  StringGrid1->finishEditing();
  vega::DataTable read;
  vega::RecordsTaken taken;
  const bool done = RunLongWork(this, kPasteTableLabel, [this, &read, &taken](vega::Progress& progress) {
    // The text's two passes beside the reader's seven over its UTF-8.
    constexpr double kConverted = 2.0 / (2 + vega::kCsvPasses);
    QByteArray text;
    {
      const QString clipboard = QGuiApplication::clipboard()->text();
      vega::ProgressPart converting(progress, 0, kConverted);
      vega::ProgressMeter meter(&converting, static_cast<std::uint64_t>(clipboard.size()), 2);
      // Told from the UTF-16 text, so that a text too long is never converted.
      const std::uint64_t size = Utf8Size(Utf16(clipboard), meter);
      vega::Document::RequirePastableSize(size);
      text = ToUtf8(Utf16(clipboard), size, meter);
    }
    vega::ProgressPart reading(progress, kConverted, 1);
    read = document_.ReadPastedTable(std::string_view(text.constData(), static_cast<size_t>(text.size())), &reading,
                                     &taken);
  });
  if (!done) return;
  if (!MayEmptyHistory(document_.ReplacementFits(read))) return;
  SayIfCut(document_.PasteTable(std::move(read)), QString::fromStdString(vega::TakenMessage(taken)));
}

void TForm1::RdeleteExecute() {
  StringGrid1->finishEditing();
  if (!MayClearSelection()) return;
  StringGrid1->clearSelectedCells();
}

void TForm1::RselectAllExecute() {
  StringGrid1->finishEditing();
  StringGrid1->selectAll();
}

void TForm1::RtransposeExecute() {
  StringGrid1->finishEditing();
  if (!document_.TransposeFits()) {
    Seam().ShowMessage(this, kTransposeTooLarge, kErrorCaption, QMessageBox::Critical);
    return;
  }
  if (!MayEmptyHistory(document_.TransposeFitsHistory())) return;
  document_.Transpose();
}

void TForm1::RexitExecute() { close(); }

void TForm1::RshowExecute() {
  StringGrid1->finishEditing();
  EditParameters();
}

void TForm1::EditParameters() {
  // The whole dialog is one step, also when it fails half-way.
  document_.StartParameters();
  try {
    parameters_->exec();
  } catch (...) {
    document_.FinishParameters();
    throw;
  }
  document_.FinishParameters();
}

void TForm1::RaschExecute() {
  bool calculated = true;
  std::optional<vega::FailedCell> failedCell;
  {
    const WaitCursor wait;
    ReportText report(document_.Table().ColCount() - 1);
    try {
      document_.Calculate(report);
    } catch (const vega::CalculationError& error) {
      calculated = false;
      failedCell = error.Cell();
    } catch (...) {
      report_->SetReport(report.TakeText());
      chart_->ShowCalculation(false);
      analysis_->Refresh();
      throw;
    }
    // The partial report of a failed calculation shows as well, and so
    // does the open chart.
    report_->SetReport(report.TakeText());
    chart_->ShowCalculation(calculated);
    analysis_->Refresh();
    if (calculated) report_->ShowReport();
  }
  if (calculated) return;
  // The specified message names no cell: its informative text says which
  // and why, and the grid shows it.
  const QString sentence =
      failedCell ? QString::fromStdString(vega::FailedCellSentence(document_.Table(), *failedCell)) : QString();
  Seam().ShowMessage(this, kInputError, kErrorCaption, QMessageBox::Critical, sentence);
  if (failedCell) {
    StringGrid1->selectCells(QRect(failedCell->column, failedCell->row, 1, 1));
    StringGrid1->scrollTo(StringGrid1->currentIndex());
  }
}

void TForm1::RgraphExecute() { chart_->RgraphExecute(); }

void TForm1::RanalysisExecute() { analysis_->ShowAnalysis(); }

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
  // Counted before it is converted and split: a refused paste costs no memory.
  StringGrid1->finishEditing();
  const vega::PasteFit fit = document_.CheckPaste(cell.x(), cell.y(), vega::MeasureTextBlock(Utf16(text)));
  if (fit != vega::PasteFit::kFits) {
    const QString& message = fit == vega::PasteFit::kCellTooLong ? kPasteCellTooLong : kPasteTooLarge;
    Seam().ShowMessage(this, message, kErrorCaption, QMessageBox::Critical);
    return;
  }
  // Split as UTF-8: numbers as spreadsheets write them are recognised
  // before the conversion to the code page.
  vega::TextBlock block = vega::SplitTextBlock(text.toStdString());
  const QRect pasted(cell, QSize(vega::BlockWidth(block), static_cast<int>(block.size())));
  if (!MayEmptyHistory(document_.PasteFitsHistory(cell.x(), cell.y(), block))) return;
  if (!document_.PasteBlock(cell.x(), cell.y(), std::move(block))) {
    Seam().ShowMessage(this, kPasteTooLarge, kErrorCaption, QMessageBox::Critical);
    return;
  }
  if (!pasted.isEmpty()) StringGrid1->selectCells(pasted);
}

void TForm1::N11Click() { about_->exec(); }

void TForm1::Wire(TForm2& report, TForm3& parameters, TForm4& chart, TForm5& about) {
  report_ = &report;
  parameters_ = &parameters;
  chart_ = &chart;
  about_ = &about;
  document_.SetChartPageListener([this] { chart_->FollowPage(); });
}
