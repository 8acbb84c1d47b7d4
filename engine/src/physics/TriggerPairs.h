#pragma once
#include <vector>

#include "engine/Object.h"

namespace engine {

class Collider;

/// The overlapping trigger pairs of the last step and this one; the difference gives the
/// enter, stay and exit callbacks.
class TriggerPairs {
 public:
  /// Starts collecting this step's pairs.
  void Begin() { current_.clear(); }
  void Add(const Collider* a, const Collider* b);
  /// Forgets a collider's overlaps without exit calls (it was disabled or deactivated).
  void Drop(ObjectId collider);
  /// Diffs this step against the last and delivers the callbacks. Callbacks may destroy
  /// or disable anything: events are taken from a snapshot and each is re-checked.
  void Deliver();
  std::size_t size() const { return previous_.size(); }

 private:
  struct Pair {
    ObjectId a, b;  // a before b
    friend bool operator==(const Pair&, const Pair&) = default;
  };
  static bool Less(const Pair& x, const Pair& y);
  std::vector<Pair> previous_, current_;
};

}  // namespace engine
