#pragma once
// Frame-stepped routines: C++20 coroutines that a component starts and the engine
// resumes on its main thread.
//
//   Routine LoadingTextChanger() {
//     for (;;) {
//       text->set_text("LOADING.");
//       co_await wait_seconds(0.5f);
//       ...
//     }
//   }
//   start_routine(LoadingTextChanger());   // runs up to its first co_await now
//
// `co_await next_frame()` resumes in the next frame's routine phase;
// `co_await wait_seconds(t)` resumes in the first frame whose game time is at least
// t seconds later (waits stand still while the time scale is 0). A routine belongs
// to the component that started it and is stopped (its frame destroyed) when that
// component's object is deactivated or destroyed, or by stop_all_routines().

#include <coroutine>
#include <exception>
#include <utility>

class Routine {
 public:
  struct promise_type {
    enum class Wait { None, Frame, Seconds };
    Wait wait = Wait::None;
    float seconds = 0;  // remaining game seconds while wait == Seconds

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    // A failed check inside a routine reaches whoever resumed it.
    void unhandled_exception() { throw; }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      reset();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { reset(); }

  bool done() const { return !handle_ || handle_.done(); }
  Handle handle() const { return handle_; }
  Handle release() { return std::exchange(handle_, {}); }

 private:
  void reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept {
    h.promise().wait = Routine::promise_type::Wait::Frame;
  }
  void await_resume() const noexcept {}
};

struct WaitSeconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept {
    h.promise().wait = Routine::promise_type::Wait::Seconds;
    h.promise().seconds = seconds;
  }
  void await_resume() const noexcept {}
};

inline NextFrame next_frame() { return {}; }
inline WaitSeconds wait_seconds(float seconds) { return {seconds}; }
