/*
 * Keeps the document's steps as commands of an undo stack and totals their bytes as commands are
 * created and destroyed. A step enters through Keep once the document has carried it out; from
 * then on the stack's undo and redo hand it back to the document. When the total passes the limit,
 * the stack is rebuilt and the document is told how many steps went.
 */
#include "ui/table_history.h"

#include <utility>
#include <vector>

class TableHistory::Command : public QUndoCommand {
 public:
  Command(TableHistory& history, std::shared_ptr<const vega::TableStep> step)
      : history_(history), step_(std::move(step)), bytes_(step_->Bytes()) {
    history_.bytes_ += bytes_;
  }
  ~Command() override { history_.bytes_ -= bytes_; }
  Command(const Command&) = delete;
  Command& operator=(const Command&) = delete;

  void undo() override {
    if (!history_.replaying_) history_.document_.Undo(*step_);
  }
  void redo() override {
    if (!history_.replaying_) history_.document_.Redo(*step_);
  }
  const std::shared_ptr<const vega::TableStep>& step() const { return step_; }
  std::int64_t bytes() const { return bytes_; }

 private:
  TableHistory& history_;
  std::shared_ptr<const vega::TableStep> step_;
  std::int64_t bytes_;
};

TableHistory::TableHistory(vega::Document& document, QObject* parent)
    : QObject(parent), document_(document), stack_(this) {
  document_.SetHistory(this);
}

TableHistory::~TableHistory() { document_.SetHistory(nullptr); }

void TableHistory::Keep(vega::TableStep step) {
  replaying_ = true;
  // Pushing calls the command's redo at once. It also deletes the undone commands above the index,
  // whose destructors take off their bytes, so the limit is checked only afterwards.
  stack_.push(new Command(*this, std::make_shared<const vega::TableStep>(std::move(step))));
  replaying_ = false;
  if (bytes_ > kMaxBytes) DropOldest();
}

void TableHistory::DropOldest() {
  // A QUndoStack forgets its oldest commands only by a count limit, which it
  // takes while empty: it is rebuilt without them. A push leaves the index at
  // the top.
  const int count = stack_.count();
  std::vector<std::shared_ptr<const vega::TableStep>> steps;
  std::int64_t kept = bytes_;
  int dropped = 0;
  for (int i = 0; i < count; ++i) {
    const auto* command = static_cast<const Command*>(stack_.command(i));
    // The newest step stays whatever its size. With a limit of 64 MiB, steps of 30, 20 and 40 lose
    // only the first, which leaves 60.
    if (kept > kMaxBytes && i < count - 1) {
      kept -= command->bytes();
      ++dropped;
    } else {
      steps.push_back(command->step());
    }
  }
  replaying_ = true;
  // The shared pointers in `steps` keep the step data alive while the old commands die; their
  // bytes are taken off here and added again by the new commands.
  stack_.clear();
  for (auto& step : steps) stack_.push(new Command(*this, std::move(step)));
  replaying_ = false;
  document_.ForgetOldest(dropped);
}
