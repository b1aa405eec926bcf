#pragma once
// How the C library's allocator hands memory back to the system.

namespace engine {

// glibc keeps freed memory for reuse, and after a large block is freed it
// raises the size from which blocks get pages of their own, so later large
// blocks (sound synthesis, textures, scene files being parsed) land inside the
// heap and stay resident after they are freed. Fixed limits give those pages
// back once they are free. Call once at the start of main, before threads.
void tune_heap();

}  // namespace engine
