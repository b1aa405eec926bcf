#include "engine/app/heap_tuning.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace engine {

void tune_heap() {
#if defined(__GLIBC__)
  // Blocks from 128 KiB up are mapped on their own and unmapped when freed; a
  // free top of the heap over 128 KiB is trimmed. Setting them also stops glibc
  // from moving either limit.
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
  mallopt(M_TRIM_THRESHOLD, 128 * 1024);
#endif
}

}  // namespace engine
