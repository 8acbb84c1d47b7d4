#pragma once
#include <cstdint>
#include <random>

namespace engine {

/// The game's one random source; seed it for reproducible runs.
class Random {
 public:
  explicit Random(uint64_t seed = 0) { Seed(seed); }
  void Seed(uint64_t seed) {
    seed_ = seed;
    rng_.seed(seed);
  }
  uint64_t seed() const { return seed_; }
  /// Integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
  int Range(int minInclusive, int maxExclusive);
  /// Float in [minInclusive, maxInclusive].
  float Range(float minInclusive, float maxInclusive);
  /// Float in [0, 1].
  float Value() { return Range(0.0f, 1.0f); }
  static uint64_t SeedFromClock();

 private:
  uint64_t seed_ = 0;
  std::mt19937_64 rng_;
};

}  // namespace engine
