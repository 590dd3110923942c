#ifndef CORE_PROGRESS_H
#define CORE_PROGRESS_H

#include <cstdint>
#include <exception>
#include <limits>

namespace vega {

// Long work (reading or writing a file of hundreds of megabytes, reading a
// pasted table) tells how far it has come, and learns whether to go on. The
// windows keep themselves painted and offer "Отмена" from here; no other
// thread is needed.
class Progress {
 public:
  virtual ~Progress() = default;
  // `done` of `total` units of the work (`total` 0: not known); false
  // stops the work. Called often, at least every few milliseconds of work.
  virtual bool GoOn(std::uint64_t done, std::uint64_t total) = 0;
};

// What the work throws once its Progress said stop. A reader stops before
// it changes anything its caller holds, and a writer before its file
// replaces the old one, so that a stopped work has changed nothing.
class Stopped : public std::exception {
 public:
  const char* what() const noexcept override { return "stopped"; }
};

// One part of a larger work, told to the whole as the share [from, to) of
// its progress (shares from 0 to 1), so that a work of several steps moves
// one bar from start to end.
class ProgressPart : public Progress {
 public:
  ProgressPart(Progress& whole, double from, double to) : whole_(whole), from_(from), to_(to) {}
  bool GoOn(std::uint64_t done, std::uint64_t total) override;

 private:
  Progress& whole_;
  double from_;
  double to_;
};

// A work's passes over its input, each of the same number of units (the
// input's bytes), told to a Progress as one run from the first pass to the
// last. Between ticks telling costs a comparison, so that the loops over
// millions of fields and cells tell as often as they like.
class ProgressMeter {
 public:
  // Units between two tellings: 64 KiB of a file are read or scanned in
  // well under a millisecond.
  static constexpr std::uint64_t kTick = 64 * 1024;

  // Tells no one.
  ProgressMeter() = default;
  // A meter that tells no one, for work without a progress: it never
  // changes, so one serves every caller.
  static ProgressMeter& None();
  // `passes` passes over `units` units each; nothing is told without a
  // progress.
  ProgressMeter(Progress* progress, std::uint64_t units, int passes)
      : progress_(progress), units_(units), passes_(passes < 1 ? 1 : passes) {}

  // The next pass begins: its positions count from 0, and its first is
  // told. A pass beyond those announced is told as the last.
  void NextPass() {
    if (progress_ == nullptr) return;
    if (pass_ + 1 < passes_) ++pass_;
    next_ = 0;
  }
  // Where the pass stands; throws Stopped when the progress says stop.
  void At(std::uint64_t position) {
    if (position >= next_) Tell(position);
  }

 private:
  void Tell(std::uint64_t position);

  Progress* progress_ = nullptr;
  std::uint64_t units_ = 0;
  int passes_ = 1;
  int pass_ = -1;
  // Nothing is told before the first pass, nor ever without a progress.
  std::uint64_t next_ = std::numeric_limits<std::uint64_t>::max();
};

}  // namespace vega

#endif
