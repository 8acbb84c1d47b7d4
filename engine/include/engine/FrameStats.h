#pragma once
#include <array>
#include <cstddef>

namespace engine {

/// Wall-clock figures of the most recent frames (milliseconds), kept in a fixed ring so a
/// long run costs no memory and reading a percentile allocates nothing.
class FrameStats {
 public:
  static constexpr std::size_t kCapacity = 600;

  void Add(double milliseconds);
  std::size_t count() const { return count_; }
  /// The value below which the fraction `p` (0..1) of the kept frames lie; 0 when empty.
  double Percentile(double p) const;
  double Median() const { return Percentile(0.5); }
  void Clear() { count_ = next_ = 0; }

 private:
  std::array<float, kCapacity> ring_{};
  mutable std::array<float, kCapacity> scratch_{};
  std::size_t next_ = 0;
  std::size_t count_ = 0;
};

}  // namespace engine
