#ifndef CLI_HEAP_H
#define CLI_HEAP_H

#include <cstdint>

namespace cli {

// The tool's heap: what a run frees (the file's bytes, a finished series'
// text) is used again by what follows, from the one heap of all threads,
// rather than handed back and faulted in afresh. Called first in main().
void TuneHeap();

// Faults in, with one system call, the heap a run will fill while it reads
// a table file of `fileBytes` and calculates. Each first touch of a page
// would trap into the kernel on its own; on a 50 x 600 table those traps
// cost more than reading the table, and one call for all of them costs a
// tenth. An estimate too large costs little, one too small only leaves some
// pages to fault as before. Does nothing unless TuneHeap ran, as in a test
// that runs the tool in its own process.
void PrefaultHeap(std::uint64_t fileBytes);

}  // namespace cli

#endif
