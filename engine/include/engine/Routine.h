#pragma once
#include <coroutine>
#include <cstdint>
#include <exception>

namespace engine {

struct RoutineState;

/// A timed routine: a coroutine that waits seconds, frames or physics steps.
/// Write `Routine Foo() { ...; co_await WaitForSeconds{1}; ... }` and start it with
/// Component::StartRoutine.
class Routine {
 public:
  struct promise_type {
    RoutineState* state = nullptr;
    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
    std::exception_ptr error;
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine(Routine&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
  Routine& operator=(Routine&& other) noexcept;
  Routine(const Routine&) = delete;
  ~Routine();

  /// Hands the coroutine over to the scheduler.
  Handle Release() {
    Handle h = handle_;
    handle_ = {};
    return h;
  }

 private:
  explicit Routine(Handle h) : handle_(h) {}
  Handle handle_;
};

/// Identifies a started routine; stays valid (and inert) after it ends.
struct RoutineHandle {
  uint64_t id = 0;
  bool isNull() const { return id == 0; }
  /// True while the routine has steps left to run.
  bool isRunning() const;
  friend bool operator==(RoutineHandle, RoutineHandle) = default;
};

namespace detail {
void SuspendForSeconds(Routine::Handle h, float seconds);
void SuspendForFrame(Routine::Handle h);
void SuspendForFixedStep(Routine::Handle h);
}  // namespace detail

/// Waits at least `seconds` of game time; holds only its duration, so one object
/// can serve many routines.
struct WaitForSeconds {
  float seconds = 0;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const { detail::SuspendForSeconds(h, seconds); }
  void await_resume() const noexcept {}
};

/// Resumes in the routine step of the next frame.
struct WaitNextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const { detail::SuspendForFrame(h); }
  void await_resume() const noexcept {}
};

/// Resumes right after the next physics step.
struct WaitFixedStep {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const { detail::SuspendForFixedStep(h); }
  void await_resume() const noexcept {}
};

}  // namespace engine
