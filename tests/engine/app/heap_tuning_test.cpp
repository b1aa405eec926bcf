#include "engine/app/heap_tuning.h"

#include <gtest/gtest.h>

#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

// glibc raises its mapping limit after a mapped block is freed, so the same
// size allocated again would land inside the heap and stay resident. With the
// limits fixed, every large block gets pages of its own, each time.
TEST(HeapTuning, LargeBlocksStayMappedAfterOneIsFreed) {
#if !defined(__GLIBC__) || defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "glibc's own allocator only";
#else
  engine::tune_heap();
  constexpr std::size_t kSize = 1 << 20;
  for (int round = 0; round < 2; ++round) {
    const auto before = mallinfo2().hblks;
    void* block = std::malloc(kSize);
    ASSERT_NE(block, nullptr);
    static_cast<volatile char*>(block)[0] = 1;
    EXPECT_EQ(mallinfo2().hblks, before + 1) << "round " << round;
    std::free(block);
  }
#endif
}

}  // namespace
