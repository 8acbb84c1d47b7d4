/*
 * Keeps the latest frame times in a ring and answers percentile queries from a scratch copy, so a
 * query leaves the ring's order untouched.
 */
#include "engine/FrameStats.h"

#include <algorithm>
#include <cmath>

namespace engine {

void FrameStats::Add(double milliseconds) {
  ring_[next_] = static_cast<float>(milliseconds);
  next_ = (next_ + 1) % kCapacity;
  count_ = std::min(count_ + 1, kCapacity);
}

double FrameStats::Percentile(double p) const {
  if (count_ == 0) return 0;
  std::copy(ring_.begin(), ring_.begin() + count_, scratch_.begin());
  double clamped = std::clamp(p, 0.0, 1.0);
  // Nearest rank: with 10 samples, p = 0.95 gives ceil(9.5) = 10 and index 9; p = 0 gives index 0.
  auto rank = static_cast<std::size_t>(std::ceil(clamped * count_));
  std::size_t index = rank == 0 ? 0 : rank - 1;
  std::nth_element(scratch_.begin(), scratch_.begin() + index, scratch_.begin() + count_);
  return scratch_[index];
}

}  // namespace engine
