#ifndef CORE_CHANGE_STATE_H
#define CORE_CHANGE_STATE_H

#include <optional>

namespace vega {

// Whether the table differs from the file it was last saved to or opened
// from: the one rule behind the question before a table is discarded. It
// follows the undo history step by step: the history's position, and the
// position where the table was clean, or none when no position of the
// history is the table on disk.
class ChangeState {
 public:
  // Where a step's table came from: a file (the open command, a drop) is on
  // disk; anything else (typing, a paste, "Вставить таблицу", Ctrl+N,
  // Delete, the parameters) is not.
  enum class Source { kFile, kOther };

  // A step was taken: kept in the history, or too large for it, when the
  // history was emptied. A file over an unchanged table leaves it
  // unchanged; a file too large to keep leaves the table the file.
  void Stepped(Source source, bool kept);
  void Undone() { --index_; }
  void Redone() { ++index_; }
  // The table was saved, or the run began with it: unchanged from here.
  void Saved() { clean_ = index_; }
  // The history forgot its `count` oldest steps to stay within its memory.
  void Forgot(int count);
  // The history was emptied over the table as it stands, which is then the
  // start of the history and unchanged (the start of a run).
  void Restarted();
  // The history was emptied over a table that no file holds (a recovered
  // copy): changed, with no position to undo back to.
  void Recovered();

  bool Changed() const { return clean_ != index_; }

 private:
  int index_ = 0;
  std::optional<int> clean_ = 0;
};

}  // namespace vega

#endif
