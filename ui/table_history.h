#ifndef UI_TABLE_HISTORY_H
#define UI_TABLE_HISTORY_H

#include <QObject>
#include <QUndoStack>
#include <cstdint>
#include <memory>

#include "core/table_step.h"

namespace vega {
class Workspace;
}

// The undo history of the table: its steps on a QUndoStack, their memory kept
// within kMaxBytes (undo and redo data together) by forgetting the oldest
// steps. The clean index marks the table as last saved or opened.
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
  // and no shape. A step too large for the history empties it, and the table
  // is then changed for good.
  void Record(vega::TableStep step);
  // Forgets every step; the table as it stands is clean.
  void Clear();
  bool IsClean() const { return stack_.isClean(); }
  void SetClean() { stack_.setClean(); }
  std::int64_t Bytes() const { return bytes_; }

 private:
  class Command;
  void DropOldest();

  vega::Workspace& workspace_;
  QUndoStack stack_;
  std::int64_t bytes_ = 0;
  // While set, the commands leave the workspace alone: a step is pushed after
  // it was done, and the stack is rebuilt without its oldest steps.
  bool replaying_ = false;
};

#endif
