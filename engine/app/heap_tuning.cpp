#include "engine/app/heap_tuning.h"

// Any C library header defines __GLIBC__ on glibc systems; without one first the
// test below is always false and the limits are never set.
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace engine {

void tune_heap() {
#if defined(__GLIBC__)
  // Blocks from 128 KiB up are mapped on their own and unmapped when freed; a
  // free top of the heap over 1 MiB is trimmed (at 128 KiB the driver's per-frame
  // scratch shrank and regrew the heap ~18 times a frame). Setting them
  // also stops glibc from moving either limit.
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
  mallopt(M_TRIM_THRESHOLD, 1024 * 1024);
#endif
}

}  // namespace engine
