#pragma once
#include <vector>

#include "engine/Object.h"
#include "engine/Ref.h"

namespace engine {

class Collider;
class Component;
class GameObject;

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
  enum class Kind { Enter, Stay, Exit };
  struct Event {
    Kind kind;
    ObjectId a, b;
  };
  static bool Less(const Pair& x, const Pair& y);
  void NotifySide(ObjectId self, ObjectId other, Kind kind);
  void NotifyObject(GameObject* target, ObjectId self, ObjectId other, Kind kind);

  std::vector<Pair> previous_, current_;
  // Scratch lists, kept so that a step allocates nothing once they have grown.
  std::vector<Event> events_, stays_, exits_;
  std::vector<Ref<Component>> components_;
};

}  // namespace engine
