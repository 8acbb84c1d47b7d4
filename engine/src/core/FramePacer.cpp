#include "core/FramePacer.h"

#include <chrono>
#include <thread>

#ifdef __linux__
#include <sys/prctl.h>
#endif

namespace engine {

namespace {
// The scheduler may wake a sleeper this late; the rest of the wait is spent yielding.
constexpr int64_t kSpinMargin = 1'000'000;
}  // namespace

FramePacer::FramePacer() {
#ifdef __linux__
  // The default 50 us timer slack adds to every sleep; a frame deadline wants it small.
  prctl(PR_SET_TIMERSLACK, 1UL, 0, 0, 0);
#endif
}

int64_t FramePacer::Now() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

int64_t FramePacer::WaitNext(int fps) {
  int64_t now = Now();
  if (fps <= 0) return now;
  const int64_t period = 1'000'000'000LL / fps;
  if (deadline_ == 0 || now > deadline_ + period) {
    deadline_ = now;
    return now;
  }
  deadline_ += period;
  if (deadline_ - now > kSpinMargin)
    std::this_thread::sleep_for(std::chrono::nanoseconds(deadline_ - now - kSpinMargin));
  while ((now = Now()) < deadline_) std::this_thread::yield();
  return now;
}

}  // namespace engine
