#ifndef UI_RECOVERY_H
#define UI_RECOVERY_H

#include <QDateTime>
#include <QLockFile>
#include <QObject>
#include <QSaveFile>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/table_reading.h"

class QSocketNotifier;
namespace vega {
class DataTable;
class Document;
}

// A copy is written this long after the first change since the last copy.
inline constexpr int kRecoveryDelayMs = 30 * 1000;
// A slice of the copy's writing, so that the window stays responsive.
inline constexpr int kRecoverySliceMs = 20;

// Writes a table's cells in its shape (hidden cells left out) as a table
// file, a part at a time: the table must not change between the parts. The
// file appears whole or not at all (QSaveFile).
class RecoveryWriter {
 public:
  RecoveryWriter(const QString& path, const vega::DataTable& table);
  // Writes on for about `budgetMs` milliseconds (a negative budget: to the
  // end); true once every cell is written and the file is in place.
  bool Continue(const vega::DataTable& table, int budgetMs);
  bool Failed() const { return failed_; }

 private:
  bool Flush();

  QSaveFile file_;
  std::string buffer_;
  int cols_;
  int rows_;
  int col_ = 0;
  int row_ = 0;
  bool failed_ = false;
};

// A copy left by a run that has ended without removing it.
struct RecoveryCopy {
  QString tablePath;
  QString infoPath;
  std::string fileName;  // the run's current file, the platform's bytes
  int dataRows = 0;
  int seriesCount = 0;
  int leadPeriod = 0;
  vega::FileForm form;  // how that file is written
  QDateTime time;
  // Held while the copy is offered, so that a program started meanwhile
  // does not offer it too.
  std::shared_ptr<QLockFile> lock;
};

// The recovery copy of the running program: while the document's table has
// unsaved changes, `recovery-<pid>.tdt` (the cells) and `recovery-<pid>.txt`
// (the current file, its format, the parameters, the time, how the file is
// written and whether it had lines outside the table) in `folder`
// (the application's data folder when empty), written `delayMs` after the
// first change since the last copy, in slices on the GUI thread, and
// removed as soon as the table is unchanged and at a normal end.
// `recovery-<pid>.lock` is held for the object's whole life: a copy whose
// lock is held belongs to a running program and is left alone.
class Recovery : public QObject {
  Q_OBJECT

 public:
  Recovery(vega::Document& document, QObject* parent, int delayMs = kRecoveryDelayMs, QString folder = QString());
  ~Recovery() override;

  // Copies whose programs have ended, oldest first; each is locked until
  // it is dropped.
  std::vector<RecoveryCopy> FindCopies() const;
  // The copy's table, read as a table file is; throws as that reader does.
  static vega::DataTable ReadTable(const RecoveryCopy& copy);
  static void Remove(const RecoveryCopy& copy);

  // Writes this run's copy whole at once when the table has unsaved
  // changes.
  void WriteNow();
  // SIGTERM, SIGHUP and SIGINT write the copy at once and end the program
  // with exit code 0, inside a modal window's loop too. Once per process.
  void EndOnSignals();

  QString TablePath() const { return tablePath_; }
  QString InfoPath() const { return infoPath_; }

 signals:
  // After every change of the document's table, of whether it is changed,
  // and of its current file.
  void documentChanged();

 private:
  bool Unsaved() const;
  void DocumentChanged();
  void WriteSlice();
  void WriteInfo();
  void RemoveOwn();

  vega::Document& document_;
  QString folder_;
  QString tablePath_;
  QString infoPath_;
  QLockFile lock_;
  QTimer delay_;
  QTimer slices_;
  std::unique_ptr<RecoveryWriter> writer_;
  // Counts the document's changes: a copy begun at another count is out of
  // date and begins again.
  std::uint64_t changes_ = 0;
  std::uint64_t writerChanges_ = 0;
  QSocketNotifier* signals_ = nullptr;

  Q_DISABLE_COPY(Recovery)
};

#endif
