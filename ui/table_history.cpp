#include "ui/table_history.h"

#include <utility>

#include "core/workspace.h"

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
    if (history_.replaying_) return;
    step_->Undo(history_.workspace_);
    history_.changes_.Undone();
  }
  void redo() override {
    if (history_.replaying_) return;
    step_->Redo(history_.workspace_);
    history_.changes_.Redone();
  }
  const std::shared_ptr<const vega::TableStep>& step() const { return step_; }
  std::int64_t bytes() const { return bytes_; }

 private:
  TableHistory& history_;
  std::shared_ptr<const vega::TableStep> step_;
  std::int64_t bytes_;
};

TableHistory::TableHistory(vega::Workspace& workspace, QObject* parent)
    : QObject(parent), workspace_(workspace), stack_(this) {}

void TableHistory::Record(vega::TableStep step, vega::ChangeState::Source source) {
  if (!step.ChangesTable()) return;
  if (!Fits(step)) {
    Forget(source);
    return;
  }
  replaying_ = true;
  stack_.push(new Command(*this, std::make_shared<const vega::TableStep>(std::move(step))));
  replaying_ = false;
  changes_.Stepped(source, true);
  if (bytes_ > kMaxBytes) DropOldest();
}

void TableHistory::Forget(vega::ChangeState::Source source) {
  stack_.clear();
  changes_.Stepped(source, false);
}

void TableHistory::Clear() {
  stack_.clear();
  changes_.Restarted();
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
    if (kept > kMaxBytes && i < count - 1) {
      kept -= command->bytes();
      ++dropped;
    } else {
      steps.push_back(command->step());
    }
  }
  replaying_ = true;
  stack_.clear();
  for (auto& step : steps) stack_.push(new Command(*this, std::move(step)));
  replaying_ = false;
  changes_.Forgot(dropped);
}
