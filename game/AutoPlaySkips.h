#pragma once
#include <unordered_map>

#include "engine/Object.h"

/// The targets the bot has given up on, each left alone for a while. Every further give-up on
/// the same target in a stage doubles its time away: a few targets that can't be reached (a
/// vase on a heap of pieces above the weapon's swing) would otherwise take turns for the whole
/// stage while the rest of the room waits.
class AutoPlaySkips {
 public:
  static constexpr double kFirstSkip = 4.0;  // game seconds
  static constexpr int kMaxDoublings = 3;

  /// Leaves `id` alone from `now` on, twice as long as the last time.
  void GiveUp(engine::ObjectId id, double now);
  bool Skipped(engine::ObjectId id, double now) const { return Until(id) > now; }
  /// When `id` may be tried again (minus infinity when never given up on).
  double Until(engine::ObjectId id) const;
  /// How often `id` was given up on in this stage.
  int Times(engine::ObjectId id) const;
  /// A new stage: every target is worth a try again.
  void Clear() { skips_.clear(); }

 private:
  struct Skip {
    double until = 0;
    int times = 0;
  };
  std::unordered_map<engine::ObjectId, Skip> skips_;
};
