/*
 * Routes failed checks through one process-wide handler held in an atomic pointer. A failed check
 * loads the pointer once, so a swap on another thread cannot make it null between test and call.
 */
#include "engine/core/assert_handler.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "platform/ref.h"

namespace engine {

namespace {
std::atomic<AssertHandler> g_handler{nullptr};
}

AssertHandler set_assert_handler(AssertHandler handler) { return g_handler.exchange(handler); }
AssertHandler assert_handler() { return g_handler.load(); }

void default_assert_handler(const char* what, const char* detail) {
  std::fprintf(stderr, "check failed: %s: %s\n", what ? what : "", detail ? detail : "");
  std::fflush(stderr);
  std::abort();
}

void throwing_assert_handler(const char* what, const char* detail) {
  throw CheckFailure(what ? what : "", detail ? detail : "");
}

}  // namespace engine

void platform_check_failed(const char* what, const char* detail) {
  if (engine::AssertHandler h = engine::assert_handler()) h(what, detail);
  // Reached when no handler is installed or when the installed one returns.
  engine::default_assert_handler(what, detail);
}
