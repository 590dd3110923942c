#include "ui/report_window.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTextBlock>
#include <QVBoxLayout>
#include <algorithm>
#include <iterator>
#include <utility>

#include "core/csv_writer.h"
#include "core/forecast_csv.h"
#include "core/document.h"
#include "ui/editor_keys.h"
#include "ui/error_display.h"
#include "ui/clipboard_formats.h"
#include "ui/file_dialog.h"
#include "ui/hint_router.h"
#include "ui/report_edit.h"
#include "ui/report_font.h"
#include "ui/save_file.h"
#include "ui/text.h"
#include "ui/text_view.h"

TForm2* Form2 = nullptr;

namespace {

// The window's user texts.
const QString kCaption = QStringLiteral(" Отчёт");
const QString kCopyTablesHint =
    QStringLiteral("Копировать таблицы|Копировать таблицы остатков и прогноза выбранного ряда как ячейки");
const QString kFind = QStringLiteral("Найти…");
const QString kSaveReport = QStringLiteral("Сохранить отчёт…");
const QString kSaveForecast = QStringLiteral("Сохранить прогноз (CSV)…");
const QString kFindPlaceholder = QStringLiteral("Найти");
const QString kNotFound = QStringLiteral("Не найдено");
const QString kSaveReportTitle = QStringLiteral("Сохранение отчёта");
const QString kUtf8Filter = QStringLiteral("Текст UTF-8 (*.txt)");
const QString kCp1251Filter = QStringLiteral("Текст Windows-1251 (*.txt)");
const QString kReportFileName = QStringLiteral("Отчёт.txt");
const QString kSaveForecastTitle = QStringLiteral("Сохранение прогноза");
const QString kForecastFileName = QStringLiteral("Прогноз.csv");

const QString kIcon = QStringLiteral(":/icons/vega.png");
constexpr QSize kDesignSize(557, 312);
// The find field's colour while nothing matches.
constexpr QColor kNotFoundColor(255, 204, 204);

// Latin letters and the Cyrillic ones that look the same: the report's own
// texts mix them ("cлучайными" starts with a Latin c), so find takes either
// for the other.
constexpr std::pair<char16_t, char16_t> kLookAlikes[] = {
    {u'A', u'А'}, {u'a', u'а'}, {u'B', u'В'}, {u'C', u'С'}, {u'c', u'с'}, {u'E', u'Е'},
    {u'e', u'е'}, {u'H', u'Н'}, {u'K', u'К'}, {u'M', u'М'}, {u'O', u'О'}, {u'o', u'о'},
    {u'P', u'Р'}, {u'p', u'р'}, {u'T', u'Т'}, {u'X', u'Х'}, {u'x', u'х'}, {u'y', u'у'},
};

// The find field's text as a pattern in which each look-alike letter also
// matches its twin; case is ignored, as in a plain find.
QRegularExpression LookAlikePattern(const QString& text) {
  // For example "cat" becomes a class of both c's, a class of both a's, then a plain "t", since
  // the table pairs only the capital T.
  QString pattern;
  // Other characters are escaped a run at a time, so that a surrogate pair
  // stays whole.
  QString run;
  // Walking by UTF-16 units is enough here: no half of a surrogate pair is in the table, so both
  // halves land in the same run.
  for (const QChar ch : text) {
    const auto twin = std::find_if(std::begin(kLookAlikes), std::end(kLookAlikes), [ch](const auto& pair) {
      return ch == QChar(pair.first) || ch == QChar(pair.second);
    });
    if (twin == std::end(kLookAlikes)) {
      run += ch;
      continue;
    }
    // The pending run has to go out before the class to keep the order of the typed text; an empty
    // run adds nothing.
    pattern += QRegularExpression::escape(run) + QLatin1Char('[') + QChar(twin->first) + QChar(twin->second) +
               QLatin1Char(']');
    run.clear();
  }
  // Whatever followed the last look-alike letter is still in the run and is added here.
  return QRegularExpression(pattern + QRegularExpression::escape(run), QRegularExpression::CaseInsensitiveOption);
}

// The report as a text file: UTF-8 with line feeds, or Windows-1251 with CR
// LF as the desktops that read that code page expect.
std::string ReportFileBytes(const QString& report, bool windows1251) {
  if (!windows1251) return report.toStdString();
  const std::string lines = ToCp1251(report);
  std::string bytes;
  // Room for one added CR per 32 bytes, so 3200 bytes reserve 3300. This only saves reallocations;
  // a text with more line breaks still grows the string as needed.
  bytes.reserve(lines.size() + lines.size() / 32);
  for (const char c : lines) {
    // "a\nb", three bytes, comes out as the four bytes "a\r\nb".
    if (c == '\n') bytes += '\r';
    bytes += c;
  }
  return bytes;
}

}  // namespace

TForm2::TForm2(const vega::Document& document, RecentFolder& recent, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      document_(document),
      recent_(recent),
      reportFileName_(kReportFileName),
      forecastFileName_(kForecastFileName),
      saveReportDialog_(this, kSaveReportTitle, FileDialogMode::kSave, {kUtf8Filter, kCp1251Filter}),
      saveForecastDialog_(this, kSaveForecastTitle, FileDialogMode::kSave, {kCsvFilter}) {
  setWindowTitle(kCaption);
  setWindowIcon(QIcon(kIcon));
  resize(kDesignSize);
  createControls();
  createFindBar();
  createActions();
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(RichEdit1, 1);
  layout->addWidget(FindBar);
}

void TForm2::createControls() {
  RichEdit1 = new ReportEdit(this);
  RichEdit1->setReadOnly(true);
  // Read-only, yet the keyboard moves and selects: Ctrl+End reaches the end
  // of a long report, Shift with a movement selects.
  RichEdit1->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  RichEdit1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  RichEdit1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  RichEdit1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // The report's columns stand in line in a monospaced font with tab stops
  // at fixed characters; a zoom (Ctrl with the wheel) moves the stops along.
  RichEdit1->setFont(ReportFont());
  SetReportTabs(*RichEdit1->document(), RichEdit1->font());
  RichEdit1->installEventFilter(this);
  RichEdit1->setUndoRedoEnabled(false);
}

void TForm2::createFindBar() {
  FindBar = new QWidget(this);
  FindField = new QLineEdit(FindBar);
  FindField->setPlaceholderText(kFindPlaceholder);
  FindField->setClearButtonEnabled(true);
  FindField->installEventFilter(this);
  // Kept before any tinting, so that showFound() can go back to the field's normal colours.
  fieldPalette_ = FindField->palette();
  NotFoundLabel = new QLabel(kNotFound, FindBar);
  NotFoundLabel->hide();
  auto* layout = new QHBoxLayout(FindBar);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->addWidget(FindField, 1);
  layout->addWidget(NotFoundLabel);
  FindBar->hide();
}

void TForm2::createActions() {
  const TextViewActions text = AddTextViewActions(this, RichEdit1);
  CopyAction = text.copy;
  SelectAllAction = text.selectAll;
  CopyTablesAction = NewWindowAction(this, ShortHint(kCopyTablesHint), QKeySequence());
  SetHint(CopyTablesAction, kCopyTablesHint);
  FindAction = NewWindowAction(this, kFind, QKeySequence(Qt::CTRL | Qt::Key_F));
  SaveReportAction = NewWindowAction(this, kSaveReport, QKeySequence());
  SaveForecastAction = NewWindowAction(this, kSaveForecast, QKeySequence());
  auto* findNext = NewWindowAction(this, QString(), QKeySequence(Qt::Key_F3));
  auto* findPrevious = NewWindowAction(this, QString(), QKeySequence(Qt::SHIFT | Qt::Key_F3));

  ReportMenu = new QMenu(this);
  ReportMenu->addActions({CopyAction, CopyTablesAction, SelectAllAction});
  ReportMenu->addSeparator();
  ReportMenu->addAction(FindAction);
  ReportMenu->addSeparator();
  ReportMenu->addActions({SaveReportAction, SaveForecastAction});
  // The menu's "Копировать таблицы" needs the place it was opened at.
  RichEdit1->setContextMenuPolicy(Qt::CustomContextMenu);

  ConnectGuarded(RichEdit1, &QWidget::customContextMenuRequested, this,
                 [](TForm2* form, const QPoint& at) { form->showMenu(at); });
  ConnectGuarded(CopyTablesAction, &QAction::triggered, this, &TForm2::copyTables);
  ConnectGuarded(FindAction, &QAction::triggered, this, &TForm2::showFindBar);
  ConnectGuarded(findNext, &QAction::triggered, this, [](TForm2* form) { form->find({}); });
  ConnectGuarded(findPrevious, &QAction::triggered, this,
                 [](TForm2* form) { form->find(QTextDocument::FindBackward); });
  ConnectGuarded(FindField, &QLineEdit::returnPressed, this, [](TForm2* form) { form->find({}); });
  ConnectGuarded(FindField, &QLineEdit::textEdited, this, [](TForm2* form) { form->showFound(true); });
  ConnectGuarded(SaveReportAction, &QAction::triggered, this, &TForm2::saveReport);
  ConnectGuarded(SaveForecastAction, &QAction::triggered, this, &TForm2::saveForecast);
}

bool TForm2::eventFilter(QObject* watched, QEvent* event) {
  if (watched == RichEdit1 && event->type() == QEvent::FontChange) {
    SetReportTabs(*RichEdit1->document(), RichEdit1->font());
  }
  if (watched == FindField && (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress)) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (event->type() == QEvent::KeyPress && key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
      closeFindBar();
      return true;
    }
    // The main window's commands keep their keys in the field.
    if (parentWidget() != nullptr && PassCommandShortcut(event, *parentWidget())) return true;
  }
  return QWidget::eventFilter(watched, event);
}

void TForm2::SetReport(const QString& text) {
  labels_ = document_.LastLabels();
  // The control's own setPlainText gives every block the cursor's character
  // format once more after the text is in, a second pass over all the
  // report's lines; the document alone takes the text with the format it
  // has. The control's cursor then stands at the end of the new text.
  RichEdit1->document()->setPlainText(text);
  RichEdit1->moveCursor(QTextCursor::Start);
}

void TForm2::ShowReport() {
  if (!placed_) {
    placed_ = true;
    if (const QWidget* owner = parentWidget()) {
      // With the owner centred at (960, 540), the 557 by 312 rectangle gets its top left corner at
      // (682, 385).
      QRect normal(QPoint(), kDesignSize);
      normal.moveCenter(owner->geometry().center());
      setGeometry(normal);
    }
    // Set after the geometry, so that the centred rectangle remains as the size to restore to.
    setWindowState(Qt::WindowMaximized);
  }
  // show() alone would leave a minimized window minimized. Only that bit is cleared, so a
  // maximized window comes back maximized.
  setWindowState(windowState() & ~Qt::WindowMinimized);
  show();
  raise();
  activateWindow();
}

void TForm2::showMenu(const QPoint& at) {
  menuTables_ = SeriesTablesAt(RichEdit1->cursorForPosition(at).block(), labels_);
  CopyTablesAction->setEnabled(!menuTables_.empty());
  ReportMenu->popup(RichEdit1->viewport()->mapToGlobal(at));
}

void TForm2::copyTables() {
  if (!menuTables_.empty()) QGuiApplication::clipboard()->setMimeData(CellsMimeData(menuTables_));
}

void TForm2::showFindBar() {
  FindBar->show();
  FindField->setFocus(Qt::ShortcutFocusReason);
  FindField->selectAll();
}

void TForm2::closeFindBar() {
  FindBar->hide();
  // Clears the mark as well, so the bar does not reopen with an old "not found".
  showFound(true);
  RichEdit1->setFocus(Qt::OtherFocusReason);
}

void TForm2::find(QTextDocument::FindFlags flags) {
  const QString text = FindField->text();
  // An empty pattern would match anywhere. F3 also works with the bar hidden, using the text still
  // in the field.
  if (text.isEmpty()) return;
  const QRegularExpression pattern = LookAlikePattern(text);
  bool found = RichEdit1->find(pattern, flags);
  if (!found) {
    // Second try from the far end: the start going forward, the end going backward. A sole match
    // that is already selected is thus found again. If this fails too, the saved cursor brings
    // back the user's position and selection.
    const QTextCursor before = RichEdit1->textCursor();
    QTextCursor from(RichEdit1->document());
    from.movePosition(flags.testFlag(QTextDocument::FindBackward) ? QTextCursor::End : QTextCursor::Start);
    RichEdit1->setTextCursor(from);
    found = RichEdit1->find(pattern, flags);
    if (!found) RichEdit1->setTextCursor(before);
  }
  // A match shows in the middle of the view, with what stands around it.
  if (found) RichEdit1->centerCursor();
  showFound(found);
}

void TForm2::showFound(bool found) {
  // Starts from the saved palette each time, so a tint from an earlier miss does not linger.
  QPalette palette = fieldPalette_;
  if (!found) palette.setColor(QPalette::Base, kNotFoundColor);
  FindField->setPalette(palette);
  NotFoundLabel->setVisible(!found);
}

void TForm2::saveReport() {
  const QString fileName = ChooseFile(*SaveReportDialog(), recent_, reportFileName_);
  if (fileName.isEmpty()) return;
  reportFileName_ = fileName;
  const bool windows1251 = SaveReportDialog()->selectedNameFilter() == kCp1251Filter;
  SaveFileBytes(fileName, ReportFileBytes(RichEdit1->toPlainText(), windows1251));
}

void TForm2::saveForecast() {
  const QString fileName = ChooseFile(*SaveForecastDialog(), recent_, forecastFileName_);
  if (fileName.isEmpty()) return;
  forecastFileName_ = fileName;
  const char decimal = document_.Separators().decimal;
  const vega::TextBlock records = vega::ForecastRecords(document_.LastForecasts(), document_.ForecastList(),
                                                         document_.LastLabels(), decimal);
  SaveFile(fileName, [&records, decimal](vega::ByteSink& sink) { vega::WriteCsvFile(records, decimal, sink); });
}
