/*
 * Keeps a growing wait per target; one never given up on reads as zero times and free.
 */
#include "game/AutoPlaySkips.h"

#include <algorithm>
#include <limits>

void AutoPlaySkips::GiveUp(engine::ObjectId id, double now) {
  Skip& skip = skips_[id];
  // Waits run 4, 8, 16, then 32 seconds from there on.
  skip.until = now + kFirstSkip * (1 << std::min(skip.times, kMaxDoublings));
  ++skip.times;
}

int AutoPlaySkips::Times(engine::ObjectId id) const {
  auto it = skips_.find(id);
  return it == skips_.end() ? 0 : it->second.times;
}

double AutoPlaySkips::Until(engine::ObjectId id) const {
  auto it = skips_.find(id);
  return it == skips_.end() ? -std::numeric_limits<double>::infinity() : it->second.until;
}
