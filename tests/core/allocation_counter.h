#ifndef TESTS_CORE_ALLOCATION_COUNTER_H
#define TESTS_CORE_ALLOCATION_COUNTER_H

#include <cstddef>

// The test program replaces the global operator new and delete to count
// what they hand out, so that a test can show how much memory an operation
// takes without timing anything.

// The bytes asked of operator new since the program started.
std::size_t AllocatedBytes();
// The most bytes held at once (as the allocator counts them) since the last
// ResetPeakBytes.
std::size_t PeakBytes();
void ResetPeakBytes();

#endif
