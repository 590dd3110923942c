#ifndef TESTS_CORE_ALLOCATION_COUNTER_H
#define TESTS_CORE_ALLOCATION_COUNTER_H

#include <cstddef>

// The bytes asked of operator new since the program started. The test
// program replaces the global operator new to count them, so that a test can
// show how much memory an operation takes without timing anything.
std::size_t AllocatedBytes();

#endif
