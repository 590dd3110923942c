/*
 * Turns the positions of single steps and passes into one running figure for the whole work; a
 * refusal to go on comes back as false from ProgressPart and as the exception Stopped from
 * ProgressMeter.
 */
#include "core/progress.h"

#include <algorithm>

namespace vega {

bool ProgressPart::GoOn(std::uint64_t done, std::uint64_t total) {
  // The whole's own scale: fine enough for any bar.
  constexpr double kScale = 1'000'000.0;
  const double share = total == 0 ? 0.0 : static_cast<double>(std::min(done, total)) / static_cast<double>(total);
  return whole_.GoOn(static_cast<std::uint64_t>((from_ + (to_ - from_) * share) * kScale),
                     static_cast<std::uint64_t>(kScale));
}

ProgressMeter& ProgressMeter::None() {
  static ProgressMeter none;
  return none;
}

void ProgressMeter::Tell(std::uint64_t position) {
  const std::uint64_t within = std::min(position, units_);
  // In the second of two passes over 1000 units, position 200 is told as 1 * 1000 + 200 of 2000.
  const std::uint64_t done = static_cast<std::uint64_t>(pass_) * units_ + within;
  next_ = position + kTick;
  if (!progress_->GoOn(done, units_ * static_cast<std::uint64_t>(passes_))) throw Stopped();
}

}  // namespace vega
