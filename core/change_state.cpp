#include "core/change_state.h"

namespace vega {

void ChangeState::Stepped(Source source, bool kept) {
  const bool wasChanged = Changed();
  if (!kept) {
    index_ = 0;
    // The history is gone: the table is the file, or no point of it is.
    clean_ = source == Source::kFile ? std::optional<int>(0) : std::nullopt;
    return;
  }
  // A step taken after undos drops the steps that were undone, the clean
  // position among them.
  if (clean_ && *clean_ > index_) clean_.reset();
  ++index_;
  // Over a changed table, the unsaved work lives on in the history only.
  if (source == Source::kFile && !wasChanged) clean_ = index_;
}

void ChangeState::Forgot(int count) {
  index_ -= count;
  if (clean_) {
    if (*clean_ < count) {
      clean_.reset();
    } else {
      *clean_ -= count;
    }
  }
}

void ChangeState::Restarted() {
  index_ = 0;
  clean_ = 0;
}

void ChangeState::Recovered() {
  index_ = 0;
  clean_.reset();
}

}  // namespace vega
