#include "ui/recovery.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>

#include "core/data_table.h"
#include "core/document.h"
#include "core/number_text.h"
#include "core/table_file.h"
#include "core/table_reading.h"
#include "ui/long_work.h"

namespace {

const QString kTableName = QStringLiteral("recovery-%1.tdt");
const QString kInfoName = QStringLiteral("recovery-%1.txt");
const QString kLockName = QStringLiteral("recovery-%1.lock");
const QString kInfoPattern = QStringLiteral("recovery-*.txt");
const QRegularExpression kInfoFile(QStringLiteral("^recovery-(\\d+)\\.txt$"));

// Written to the file when the buffer passes it: few system calls, little
// memory.
constexpr size_t kFlushBytes = 256 * 1024;
// Cells written between two looks at the clock.
constexpr int kCellsPerLook = 2048;
constexpr int kInfoLines = 6;
constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};

int g_signalPipe[2] = {-1, -1};

void OnSignal(int) {
  // Only a byte: the copy is written by the event loop, outside the handler.
  const int saved = errno;
  const char byte = 1;
  [[maybe_unused]] const ssize_t written = ::write(g_signalPipe[1], &byte, 1);
  errno = saved;
}

QByteArray Line(const std::string& text) { return QByteArray::fromStdString(text) + '\n'; }

// How the current file is written, as one line of numbers: whether it is
// delimited text, its separator, decimal separator, code unit width, byte
// order, UTF-8, byte-order mark, line end, and whether it had lines outside
// the table, and whether its fields are quoted at every separator.
QByteArray FormLine(const vega::FileForm& form) {
  const vega::CsvDialect& d = form.dialect;
  const int numbers[] = {form.delimited,
                         static_cast<unsigned char>(d.separator),
                         static_cast<unsigned char>(d.decimal),
                         static_cast<int>(d.wide.width),
                         d.wide.bigEndian,
                         d.utf8,
                         d.byteOrderMark,
                         static_cast<int>(d.lineEnd),
                         form.taken.linesOutside,
                         d.quoteEverySeparator};
  QByteArrayList parts;
  for (const int number : numbers) parts << QByteArray::number(number);
  return parts.join(' ') + '\n';
}

bool ReadFormLine(const QByteArray& line, vega::FileForm& form) {
  const QList<QByteArray> parts = line.split(' ');
  constexpr int kNumbers = 10;
  if (parts.size() != kNumbers) return false;
  int numbers[kNumbers] = {};
  for (int i = 0; i < kNumbers; ++i) {
    bool ok = false;
    numbers[i] = parts[i].toInt(&ok);
    if (!ok || numbers[i] < 0 || numbers[i] > 255) return false;
  }
  if (numbers[7] > static_cast<int>(vega::LineEnd::kCr) || (numbers[3] != 0 && numbers[3] != 2 && numbers[3] != 4)) {
    return false;
  }
  form.delimited = numbers[0] != 0;
  form.dialect.separator = static_cast<char>(numbers[1]);
  form.dialect.decimal = static_cast<char>(numbers[2]);
  form.dialect.wide = vega::WideForm{static_cast<size_t>(numbers[3]), numbers[4] != 0};
  form.dialect.utf8 = numbers[5] != 0;
  form.dialect.byteOrderMark = numbers[6] != 0;
  form.dialect.lineEnd = static_cast<vega::LineEnd>(numbers[7]);
  form.taken.linesOutside = numbers[8] != 0;
  form.dialect.quoteEverySeparator = numbers[9] != 0;
  return true;
}

}  // namespace

RecoveryWriter::RecoveryWriter(const QString& path, const vega::DataTable& table)
    : file_(path), cols_(table.ColCount()), rows_(table.RowCount()) {
  // Unbuffered: the buffer here already gathers the cells.
  failed_ = !file_.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
  buffer_ = vega::FormatInteger(cols_) + "\r\n" + vega::FormatInteger(rows_) + "\r\n";
}

bool RecoveryWriter::Flush() {
  if (!failed_ && file_.write(buffer_.data(), static_cast<qint64>(buffer_.size())) != static_cast<qint64>(buffer_.size())) {
    failed_ = true;
  }
  buffer_.clear();
  return !failed_;
}

bool RecoveryWriter::Continue(const vega::DataTable& table, int budgetMs) {
  if (failed_) return false;
  QElapsedTimer clock;
  clock.start();
  int sinceLook = 0;
  while (col_ < cols_) {
    const size_t start = buffer_.size();
    buffer_ += table.Cell(col_, row_);
    // As the table file writer has it: no cell may shift the ones after it.
    std::replace_if(buffer_.begin() + static_cast<std::ptrdiff_t>(start), buffer_.end(),
                    [](char ch) { return ch == '\r' || ch == '\n'; }, ' ');
    buffer_ += "\r\n";
    if (++row_ == rows_) {
      row_ = 0;
      ++col_;
    }
    // The clock is looked at after many short cells or a few long ones.
    const bool full = buffer_.size() >= kFlushBytes;
    if (full && !Flush()) return false;
    if (++sinceLook == kCellsPerLook || full) {
      sinceLook = 0;
      if (budgetMs >= 0 && clock.elapsed() >= budgetMs) return false;
    }
  }
  if (!Flush() || !file_.commit()) failed_ = true;
  return !failed_;
}

Recovery::Recovery(vega::Document& document, QObject* parent, int delayMs, QString folder)
    : QObject(parent),
      document_(document),
      folder_(folder.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation)
                               : std::move(folder)),
      tablePath_(QDir(folder_).filePath(kTableName.arg(QCoreApplication::applicationPid()))),
      infoPath_(QDir(folder_).filePath(kInfoName.arg(QCoreApplication::applicationPid()))),
      lock_(QDir(folder_).filePath(kLockName.arg(QCoreApplication::applicationPid()))) {
  QDir().mkpath(folder_);
  // A lock is never stale while its program runs: only a dead process's
  // lock may be taken over.
  lock_.setStaleLockTime(0);
  lock_.tryLock(0);
  delay_.setSingleShot(true);
  delay_.setInterval(delayMs);
  connect(&delay_, &QTimer::timeout, this, &Recovery::WriteSlice);
  slices_.setInterval(0);
  connect(&slices_, &QTimer::timeout, this, &Recovery::WriteSlice);
  document_.SetChangeListener([this] { DocumentChanged(); });
}

Recovery::~Recovery() {
  document_.SetChangeListener(nullptr);
  if (signals_ != nullptr) {
    for (const int number : kSignals) std::signal(number, SIG_DFL);
  }
  writer_.reset();
  RemoveOwn();
}

bool Recovery::Unsaved() const { return document_.IsChanged() || document_.IsTyping(); }

void Recovery::DocumentChanged() {
  emit documentChanged();
  ++changes_;
  if (!Unsaved()) {
    delay_.stop();
    slices_.stop();
    writer_.reset();
    RemoveOwn();
    return;
  }
  if (!delay_.isActive() && !writer_) delay_.start();
}

void Recovery::WriteSlice() {
  const vega::DataTable& table = document_.Table();
  // The table changed since the copy began: it begins again.
  if (!writer_ || writerChanges_ != changes_) {
    writer_ = std::make_unique<RecoveryWriter>(tablePath_, table);
    writerChanges_ = changes_;
  }
  const bool done = writer_->Continue(table, kRecoverySliceMs);
  if (!done && !writer_->Failed()) {
    slices_.start();
    return;
  }
  slices_.stop();
  // A copy that cannot be written (a full disk) is given up until the next
  // change: the user's work goes on, and a save would report the fault.
  if (done) WriteInfo();
  writer_.reset();
}

void Recovery::WriteNow() {
  delay_.stop();
  slices_.stop();
  writer_.reset();
  if (!Unsaved()) return;
  RecoveryWriter writer(tablePath_, document_.Table());
  if (writer.Continue(document_.Table(), -1)) WriteInfo();
}

void Recovery::WriteInfo() {
  const std::string& fileName = document_.FileName();
  const vega::TableParameters& parameters = document_.Parameters();
  QByteArray text = QByteArray::fromStdString(fileName).toPercentEncoding() + '\n';
  text += document_.CurrentForm().delimited ? "csv\n" : "tdt\n";
  text += Line(vega::FormatInteger(parameters.DataRows()));
  text += Line(vega::FormatInteger(parameters.SeriesCount()));
  text += Line(vega::FormatInteger(parameters.LeadPeriod()));
  const QDateTime now = QDateTime::currentDateTime();
  text += now.toOffsetFromUtc(now.offsetFromUtc()).toString(Qt::ISODate).toUtf8() + '\n';
  // So that "Сохранить" after "Восстановить" writes and asks as before.
  text += FormLine(document_.CurrentForm());
  QSaveFile file(infoPath_);
  if (file.open(QIODevice::WriteOnly)) {
    file.write(text);
    file.commit();
  }
}

void Recovery::RemoveOwn() {
  QFile::remove(tablePath_);
  QFile::remove(infoPath_);
}

std::vector<RecoveryCopy> Recovery::FindCopies() const {
  std::vector<RecoveryCopy> copies;
  const QDir folder(folder_);
  const QString ownPid = QString::number(QCoreApplication::applicationPid());
  for (const QString& name : folder.entryList({kInfoPattern}, QDir::Files)) {
    const QRegularExpressionMatch match = kInfoFile.match(name);
    if (!match.hasMatch() || match.captured(1) == ownPid) continue;
    const QString pid = match.captured(1);
    RecoveryCopy copy;
    copy.infoPath = folder.filePath(name);
    copy.tablePath = folder.filePath(kTableName.arg(pid));
    copy.lock = std::make_shared<QLockFile>(folder.filePath(kLockName.arg(pid)));
    copy.lock->setStaleLockTime(0);
    // Held by a running program: its copy, not ours to offer.
    if (!copy.lock->tryLock(0)) continue;
    QFile info(copy.infoPath);
    if (!QFile::exists(copy.tablePath) || !info.open(QIODevice::ReadOnly)) continue;
    const QList<QByteArray> lines = info.readAll().split('\n');
    if (lines.size() < kInfoLines) continue;
    copy.fileName = QByteArray::fromPercentEncoding(lines[0]).toStdString();
    bool numbers[3] = {};
    copy.dataRows = lines[2].toInt(&numbers[0]);
    copy.seriesCount = lines[3].toInt(&numbers[1]);
    copy.leadPeriod = lines[4].toInt(&numbers[2]);
    copy.time = QDateTime::fromString(QString::fromUtf8(lines[5]), Qt::ISODate).toLocalTime();
    if (!numbers[0] || !numbers[1] || !numbers[2] || !copy.time.isValid()) continue;
    // A copy without the form's line is of the program's own CSV or a table
    // file, by its name.
    if (lines.size() <= kInfoLines || !ReadFormLine(lines[kInfoLines], copy.form)) {
      copy.form = vega::FileForm();
      if (lines[1] == "csv") {
        copy.form.delimited = true;
        copy.form.dialect = vega::OwnCsvDialect(document_.Separators().decimal);
      }
    }
    copies.push_back(std::move(copy));
  }
  std::stable_sort(copies.begin(), copies.end(),
                   [](const RecoveryCopy& a, const RecoveryCopy& b) { return a.time < b.time; });
  return copies;
}

vega::DataTable Recovery::ReadTable(const RecoveryCopy& copy) {
  vega::DataTable table;
  vega::ReadTableBytes(table, vega::ReadFileBytes(QFile::encodeName(copy.tablePath).toStdString()));
  return table;
}

void Recovery::Remove(const RecoveryCopy& copy) {
  QFile::remove(copy.tablePath);
  QFile::remove(copy.infoPath);
  // The lock of the ended run goes with its copy.
  if (copy.lock) copy.lock->unlock();
}

void Recovery::EndOnSignals() {
  if (g_signalPipe[0] >= 0) return;
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalPipe) != 0) return;
  signals_ = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, this);
  // The notifier fires in any event loop, a modal dialog's included; no
  // question is asked, and nothing is torn down: the copy is the table.
  // Long work under way is stopped first (a save's temporary file goes),
  // so that the copy is the table as it stands between commands.
  connect(signals_, &QSocketNotifier::activated, this, [this] {
    WhenNoLongWork([this] {
      WriteNow();
      ::_exit(0);
    });
  });
  struct sigaction action = {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (const int number : kSignals) ::sigaction(number, &action, nullptr);
}
