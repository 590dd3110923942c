#ifndef CLI_HEAP_H
#define CLI_HEAP_H

#include <cstdint>

namespace cli {

// The tool's heap: what a run frees (the file's bytes, a finished series'
// text) stays in the heap and is used again by what follows, rather than
// handed back and faulted in afresh; so does the block PrefaultHeap
// faults in. Called first in main().
void TuneHeap();

// Faults in, with one system call, the heap a run will fill while it reads
// a table file of `fileBytes` and calculates. Each first touch of a page
// would trap into the kernel on its own; one call for all of them costs
// less. An estimate too large costs little, one too small only leaves some
// pages to fault as before. Does nothing unless TuneHeap ran, as in a test
// that runs the tool in its own process. In a batch, a file that needs no
// more than one before faults in nothing: those pages are in the heap still
// (a batch of 1,000 small files took 0.73 of the time of one that faulted
// each file's block in anew onto standard output, 0.95 into a folder,
// medians of 41 pairs). The two together pay their way:
// on the largest table (50 x 600, lead 50), whole runs with them against
// runs without, alternating, gave a median time ratio of 0.90 (41 pairs).
void PrefaultHeap(std::uint64_t fileBytes);

}  // namespace cli

#endif
