#ifndef UI_TABLE_HISTORY_H
#define UI_TABLE_HISTORY_H

#include <QObject>
#include <QUndoStack>
#include <cstdint>
#include <memory>

#include "core/document.h"

// The undo history of the document's steps: a QUndoStack whose commands
// have the document undo and redo them, their memory kept within kMaxBytes
// (undo and redo data together) by forgetting the oldest steps. Whether the
// table is changed is the document's to say; the stack's clean index is not
// used.
class TableHistory : public QObject, public vega::StepHistory {
  Q_OBJECT

 public:
  static constexpr std::int64_t kMaxBytes = 64 * 1024 * 1024;

  // Takes the document's steps from here on.
  TableHistory(vega::Document& document, QObject* parent);
  ~TableHistory() override;

  QUndoStack* stack() { return &stack_; }
  std::int64_t Bytes() const { return bytes_; }

  bool Fits(std::int64_t stepBytes) const override { return stepBytes <= kMaxBytes; }
  void Keep(vega::TableStep step) override;
  void Empty() override { stack_.clear(); }

 private:
  class Command;
  void DropOldest();

  vega::Document& document_;
  QUndoStack stack_;
  std::int64_t bytes_ = 0;
  // While set, the commands leave the document alone: a step is pushed after
  // it was done, and the stack is rebuilt without its oldest steps.
  bool replaying_ = false;
};

#endif
