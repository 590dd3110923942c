/*
 * Replaces the global allocation operators with versions over malloc and free that keep
 * process-wide counts. The forms of new lead to Allocate, which adds to the counts, and the forms
 * of delete to Free, which takes the block's bytes off `held` again. The counters are relaxed
 * atomics, so threads may allocate at once, and the query functions only read them.
 */
#include "tests/core/allocation_counter.h"

#include <atomic>
#include <cstdlib>
#include <malloc.h>
#include <new>

namespace {

std::atomic<std::size_t> allocated{0};
std::atomic<std::size_t> held{0};
std::atomic<std::size_t> peak{0};

void* Allocate(std::size_t size) {
  allocated.fetch_add(size, std::memory_order_relaxed);
  void* p = std::malloc(size == 0 ? 1 : size);
  if (p == nullptr) throw std::bad_alloc();
  // The usable size is counted, not `size`, because Free can ask malloc for that same number again
  // and so subtracts exactly what was added.
  const std::size_t now = held.fetch_add(malloc_usable_size(p), std::memory_order_relaxed) + malloc_usable_size(p);
  std::size_t highest = peak.load(std::memory_order_relaxed);
  // A failed exchange reloads `highest`, so the loop ends once another thread has stored a peak at
  // least as high.
  while (now > highest && !peak.compare_exchange_weak(highest, now, std::memory_order_relaxed)) {
  }
  return p;
}

void Free(void* p) {
  if (p == nullptr) return;
  held.fetch_sub(malloc_usable_size(p), std::memory_order_relaxed);
  std::free(p);
}

}  // namespace

std::size_t AllocatedBytes() { return allocated.load(std::memory_order_relaxed); }
std::size_t PeakBytes() { return peak.load(std::memory_order_relaxed); }
// Restarts from what is still held, not from zero.
void ResetPeakBytes() { peak.store(held.load(std::memory_order_relaxed), std::memory_order_relaxed); }

// Every form that the program's operator delete must match: the pairs stay
// malloc and free, so that AddressSanitizer sees no mismatch.
void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void operator delete(void* p) noexcept { Free(p); }
void operator delete[](void* p) noexcept { Free(p); }
void operator delete(void* p, std::size_t) noexcept { Free(p); }
void operator delete[](void* p, std::size_t) noexcept { Free(p); }
// The nothrow forms too: libFuzzer's driver uses them, and deletes plainly.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return Allocate(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p, const std::nothrow_t&) noexcept { Free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Free(p); }
