#pragma once
#include <cstdint>
#include <vector>

#include "engine/Transform.h"

namespace engine {

/// Lets one observer (the physics world) hear which of its transforms changed instead of
/// reading every one each step: the first change of a transform or an ancestor after
/// Watch() or Rearm() appends the transform's token to the observer's list.
struct TransformWatch {
  static void Watch(Transform& t, std::vector<uint32_t>* changes, uint32_t token) {
    t.changes_ = changes;
    t.watchToken_ = token;
    t.changeReported_ = false;
  }
  static void Unwatch(Transform& t) { t.changes_ = nullptr; }
  /// The observer has taken the reported change; the next one is reported again.
  static void Rearm(Transform& t) { t.changeReported_ = false; }
};

}  // namespace engine
