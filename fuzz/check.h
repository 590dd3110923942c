#ifndef FUZZ_CHECK_H
#define FUZZ_CHECK_H

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string_view>

namespace fuzz {

// A broken property ends the run as a sanitizer report does, so that
// libFuzzer keeps the input that broke it.
inline void Check(bool holds, const char* property) {
  if (holds) return;
  std::fprintf(stderr, "property broken: %s\n", property);
  std::abort();
}

// The longest message an error of the core may carry: a quoted excerpt of at
// most 64 characters (3 UTF-8 bytes each at most, an ellipsis after them)
// inside a sentence of its own.
inline constexpr size_t kMaxMessageBytes = 64 * 3 + 3 + 100;

// A message arrives whole through what() (no NUL cut it short: it still ends
// as one of its sentences ends) and short.
inline void CheckMessage(const char* message, std::initializer_list<std::string_view> endings) {
  const std::string_view text(message, std::strlen(message));
  bool ended = false;
  for (const std::string_view ending : endings) {
    ended = ended || (text.size() >= ending.size() && text.substr(text.size() - ending.size()) == ending);
  }
  Check(ended, "the message ends as its sentence does");
  Check(text.size() <= kMaxMessageBytes, "the message is short");
}

// What handling an input may allocate at its peak, beside the input itself:
// the bound on any input's memory without its fixed allowance (2 x the
// input + 48 bytes per stored cell), `perInputByte` more for each input byte
// where a step holds the input in a bigger form, `perStoredCell` instead of
// 48 where a step grows the table cell by cell, and 64 KiB for a step's own
// tables. The peak is counted by the allocation counter linked into the
// target.
inline void CheckAllocatedPeak(size_t peakBytes, size_t inputBytes, std::int64_t storedCells,
                               std::uint64_t perInputByte = 0, std::uint64_t perStoredCell = 48) {
  const std::uint64_t bound =
      (2 + perInputByte) * inputBytes + perStoredCell * static_cast<std::uint64_t>(storedCells) + 65536;
  if (peakBytes > bound) {
    std::fprintf(stderr, "peak %zu bytes for %zu input bytes and %lld stored cells\n", peakBytes, inputBytes,
                 static_cast<long long>(storedCells));
  }
  Check(peakBytes <= bound, "the bytes allocated stay within the bound of the input");
}

}  // namespace fuzz

#endif
