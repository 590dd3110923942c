#include "ui/allocator.h"

#include <malloc.h>

void TuneAllocator() {
  // A calculation builds the report's text (7.5 MB on a 50 x 600 table) and
  // the report window's document anew each time. Kept in the heap between
  // calculations, that memory is used again; handed back to the system, it
  // would be faulted in afresh page by page, which costs more than the
  // calculation itself. Buffers above 32 MiB (the bytes of a very large
  // file) still go back when freed, and the heap keeps at most 64 MiB free.
  // The calculate command until the report shows, as ui_bench times it,
  // against the plain heap, each run a process: median ratio 0.83 (9
  // alternating pairs).
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 64 << 20);
}
