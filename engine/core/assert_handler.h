#pragma once
// Where programming errors go. platform_check_failed() (platform/ref.h) calls the
// installed handler; the default prints "check failed: <what>: <detail>" to stderr
// and aborts. Tests install throwing_assert_handler so that GoogleTest reports a
// failure and the run goes on. A handler must not return: if it does, the program
// aborts anyway. Set it on the main thread before frames run.

#include <stdexcept>
#include <string>

namespace engine {

using AssertHandler = void (*)(const char* what, const char* detail);

// Installs `handler` (nullptr: the default) and returns the previous one.
AssertHandler set_assert_handler(AssertHandler handler);
AssertHandler assert_handler();

[[noreturn]] void default_assert_handler(const char* what, const char* detail);

// Thrown by throwing_assert_handler; what() is "<what>: <detail>".
struct CheckFailure : std::logic_error {
  CheckFailure(std::string what_arg, std::string detail_arg)
      : std::logic_error(what_arg + ": " + detail_arg),
        what_part(std::move(what_arg)),
        detail(std::move(detail_arg)) {}
  std::string what_part;
  std::string detail;
};
[[noreturn]] void throwing_assert_handler(const char* what, const char* detail);

// Installs the throwing handler for a scope, then restores the previous one.
class ScopedThrowingChecks {
 public:
  ScopedThrowingChecks() : previous_(set_assert_handler(&throwing_assert_handler)) {}
  ~ScopedThrowingChecks() { set_assert_handler(previous_); }
  ScopedThrowingChecks(const ScopedThrowingChecks&) = delete;
  ScopedThrowingChecks& operator=(const ScopedThrowingChecks&) = delete;

 private:
  AssertHandler previous_;
};

}  // namespace engine
