#include "cli/heap.h"

#include <algorithm>
#include <cstdlib>
#include <malloc.h>
#include <sys/mman.h>

namespace cli {
namespace {

// Allocations below this come from the heap; it is never trimmed below twice
// as much.
constexpr std::uint64_t kHeapOnlyBelow = 64 << 20;

// A table file's cells take about four times its bytes once stored, beside
// the bytes themselves; two series' texts and the output buffer need less than
// 384 KiB (the largest table's run grows the heap to 1.5 MiB without this).
constexpr std::uint64_t kStoredPerFileByte = 5;
constexpr std::uint64_t kCalculationBytes = 384 << 10;
constexpr std::uintptr_t kPage = 4096;

// Whether TuneHeap ran: only then does a freed block stay in the heap.
bool tuned = false;
// The largest block faulted in so far: a batch's later files find its pages
// in the heap still.
std::uint64_t faulted = 0;

}  // namespace

void TuneHeap() {
  tuned = true;
  mallopt(M_MMAP_THRESHOLD, static_cast<int>(kHeapOnlyBelow));
  mallopt(M_TRIM_THRESHOLD, static_cast<int>(2 * kHeapOnlyBelow));
}

void PrefaultHeap(std::uint64_t fileBytes) {
  if (!tuned) return;
  // Kept below the heap-only size, so that the block comes from the heap
  // and, freed, stays there for the run's own allocations.
  const std::uint64_t bytes = std::min(kHeapOnlyBelow / 2, kStoredPerFileByte * fileBytes + kCalculationBytes);
  if (bytes <= faulted) return;
  faulted = bytes;
  void* block = std::malloc(bytes);
  if (block == nullptr) return;
  const auto address = reinterpret_cast<std::uintptr_t>(block);
  const std::uintptr_t start = (address + kPage - 1) & ~(kPage - 1);
  const std::uintptr_t end = (address + bytes) & ~(kPage - 1);
  // Kernels before 5.14 refuse the advice; their pages fault one by one.
  if (end > start) madvise(reinterpret_cast<void*>(start), end - start, MADV_POPULATE_WRITE);
  std::free(block);
}

}  // namespace cli
