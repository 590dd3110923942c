#ifndef UI_TABLE_HISTORY_H
#define UI_TABLE_HISTORY_H

#include <QObject>
#include <QUndoStack>
#include <cstdint>
#include <memory>

#include "core/change_state.h"
#include "core/table_step.h"

namespace vega {
class Workspace;
}

// The undo history of the table: its steps on a QUndoStack, their memory kept
// within kMaxBytes (undo and redo data together) by forgetting the oldest
// steps. Whether the table is changed follows the steps in a ChangeState;
// the stack's own clean index is not used.
class TableHistory : public QObject {
  Q_OBJECT

 public:
  static constexpr std::int64_t kMaxBytes = 64 * 1024 * 1024;

  TableHistory(vega::Workspace& workspace, QObject* parent);

  QUndoStack* stack() { return &stack_; }
  // Whether a step alone fits in the history.
  static bool Fits(const vega::TableStep& step) { return Fits(step.Bytes()); }
  static bool Fits(std::int64_t stepBytes) { return stepBytes <= kMaxBytes; }
  // Adds a step that has already been done; nothing when it changes no cell
  // and no shape. A step too large for the history empties it: the table is
  // then the file for a step from a file, and changed for good otherwise.
  void Record(vega::TableStep step, vega::ChangeState::Source source = vega::ChangeState::Source::kOther);
  // A step too large for the history was done without being made (its size
  // was found first): the history is emptied as Record would.
  void Forget(vega::ChangeState::Source source);
  // Forgets every step; the table as it stands is unchanged.
  void Clear();
  bool IsClean() const { return !changes_.Changed(); }
  // The table was saved.
  void SetClean() { changes_.Saved(); }
  std::int64_t Bytes() const { return bytes_; }

 private:
  class Command;
  void DropOldest();

  vega::Workspace& workspace_;
  vega::ChangeState changes_;
  QUndoStack stack_;
  std::int64_t bytes_ = 0;
  // While set, the commands leave the workspace alone: a step is pushed after
  // it was done, and the stack is rebuilt without its oldest steps.
  bool replaying_ = false;
};

#endif
