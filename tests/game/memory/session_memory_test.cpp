// A long session holds no more memory than a short one: 300 level advances in
// one world end with about the heap that 40 advances over the same last levels
// end with. Measured in heap bytes in use (the allocator's own count), not in
// time. The heap at a moment also follows what the current level holds (a
// bonus level's 300 stars, the hazard walls of late levels), so both runs are
// compared over the same stretch of levels.

#include <gtest/gtest.h>
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <string>

#include "engine/core/component_memory.h"
#include "support/content_world.h"

using content_test::ContentWorld;

namespace {

std::size_t heap_in_use() { return mallinfo2().uordblks; }

constexpr int kLastLevel = 300;
constexpr int kWindow = 20;  // the last levels, whose heaps are averaged

// Advances a Hard session from `first` to kLastLevel; the mean heap over the
// last kWindow levels.
std::size_t mean_heap_of_session(int first) {
  ContentWorld w;
  PlayerController::Mode = true;
  w.store("CurrentLevel", first);
  if (!w.load()) return 0;
  w.step();
  auto* finish = w.find("/EndWall").get_component<GameController>();
  std::size_t sum = 0;
  while (GameController::GlobalCurLevel < kLastLevel) {
    finish->call_method("NextLevel");
    w.step();  // destroyed objects are reclaimed at the end of a frame
    if (GameController::GlobalCurLevel > kLastLevel - kWindow) sum += heap_in_use();
  }
  return sum / kWindow;
}

// Each session in a process of its own, so neither finds what the other left
// in the allocator or the engine's free lists; 0 when it could not run.
std::size_t mean_heap_in_a_process_of_its_own(int first) {
  int fds[2];
  if (::pipe(fds) != 0) return 0;
  const pid_t child = ::fork();
  if (child < 0) return 0;
  if (child == 0) {
    ::close(fds[0]);
    const std::size_t heap = mean_heap_of_session(first);
    const bool written = ::write(fds[1], &heap, sizeof heap) == static_cast<ssize_t>(sizeof heap);
    ::_exit(written ? 0 : 1);
  }
  ::close(fds[1]);
  std::size_t heap = 0;
  if (::read(fds[0], &heap, sizeof heap) != static_cast<ssize_t>(sizeof heap)) heap = 0;
  ::close(fds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? heap : 0;
}

TEST(SessionMemory, ThreeHundredLevelsHoldNoMoreThanForty) {
  if (!engine::kComponentsPooled) GTEST_SKIP() << "a sanitizer's allocator counts its own way";
  const std::size_t short_session = mean_heap_in_a_process_of_its_own(kLastLevel - 40);
  const std::size_t long_session = mean_heap_in_a_process_of_its_own(1);
  ASSERT_GT(short_session, 0u);
  ASSERT_GT(long_session, 0u);
  RecordProperty("heap_after_40_levels", std::to_string(short_session));
  RecordProperty("heap_after_300_levels", std::to_string(long_session));
  EXPECT_LE(long_session, short_session + 100 * 1024)
      << "levels " << kLastLevel - kWindow + 1 << " to " << kLastLevel << " hold " << long_session
      << " bytes after 300 levels and " << short_session << " after 40";
}

}  // namespace
