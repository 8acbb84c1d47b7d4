#pragma once
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "engine/Math.h"

namespace engine {
class GameObject;
}

/// Plans a walk over the floor on a grid of square cells, asking the physics world lazily
/// whether a cell is free: a flat box as wide as the cell and the body around it falls from
/// above the room (or from below what hangs over the head) to the body's lowest point, and
/// a ray looks for floor below it; the answer
/// is kept until the next `Reset`. The goal is any cell that
/// the goal test accepts (the target's own cells, or the exit's).
class AutoPlayPlanner {
 public:
  /// What stands in a cell: nothing, an obstacle, the goal, or something to keep away from.
  enum class Cell : uint8_t { Free, Blocked, Goal, Hazard };
  /// What a hit object means; `trigger` tells whether the hit collider is a trigger volume.
  using Classifier = std::function<Cell(engine::GameObject*, bool trigger)>;

  struct Settings {
    float cellSize = 0.4f;
    float bodyRadius = 0.3f;  // added around each tested cell
    float bodyBottom = 0.15f;  // lower things (rugs, thresholds) are walked over
    int reach = 40;  // cells from the start in each direction
    int maxExpanded = 5000;
  };

  AutoPlayPlanner() = default;
  explicit AutoPlayPlanner(Settings s) : settings_(s) {}

  /// Forgets every cell's state (things moved).
  void Reset() { cells_.clear(); }
  /// World points from `from` to the first goal cell found (both ends included), searching
  /// towards `toward`; empty when no goal cell is reachable. Free cells
  /// within `nearEnough` of `toward` count as goals too (the weapon reaches from there).
  /// Traps are walked around; the walk crosses one only when there is no other way and
  /// either the character is shut in a small pocket or `crossTrapsIfNeeded` is set.
  /// With `seePieces` the "BrokenParts" layer is tested too (the classifier decides what its
  /// pieces mean).
  std::vector<engine::Vec3> Plan(const engine::Vec3& from, const engine::Vec3& toward, float nearEnough,
                                 const Classifier& classify, bool crossTrapsIfNeeded = false, bool seePieces = false);
  /// The state of the cell holding `p` (tested now if not known yet, with the layers of the
  /// last plan).
  Cell CellAt(const engine::Vec3& p, const Classifier& classify);

 private:
  struct Key {
    int x, z;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    std::size_t operator()(const Key& k) const { return std::hash<int64_t>()((int64_t(k.x) << 32) ^ uint32_t(k.z)); }
  };

  std::vector<engine::Vec3> Search(const engine::Vec3& from, const engine::Vec3& toward, float nearEnough,
                                   const Classifier& classify, bool crossHazards, int& reached);
  Key KeyOf(const engine::Vec3& p) const;
  engine::Vec3 Centre(const Key& k, float y) const;
  Cell Test(const Key& k, float y, const Classifier& classify);

  Settings settings_;
  std::unordered_map<Key, Cell, KeyHash> cells_;
  uint32_t mask_ = 0;
};
