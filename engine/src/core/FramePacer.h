#pragma once
#include <cstdint>

namespace engine {

/// Holds windowed frames to a target rate. Deadlines sit on a fixed grid, so oversleeping
/// one frame does not push every later frame back; a frame that overran a whole period
/// starts a new grid instead of rushing to catch up.
class FramePacer {
 public:
  FramePacer();
  /// Waits for the next deadline of a `fps` grid and returns the time then (steady clock, ns).
  int64_t WaitNext(int fps);
  void Reset() { deadline_ = 0; }

  static int64_t Now();

 private:
  int64_t deadline_ = 0;
};

}  // namespace engine
