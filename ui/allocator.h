#ifndef UI_ALLOCATOR_H
#define UI_ALLOCATOR_H

// How the window program's heap keeps and returns memory; called first
// thing in main(), and by the benchmarks that time the windows as the
// program runs them.
void TuneAllocator();

#endif
