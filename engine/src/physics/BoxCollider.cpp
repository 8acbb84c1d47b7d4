/*
 * Keeps the size of a box collider, set by the caller or fitted to the object's mesh when it
 * wakes. A size or centre given beforehand turns the fitting off.
 */
#include "engine/BoxCollider.h"

#include <cmath>

#include "engine/GameObject.h"
#include "engine/MeshFilter.h"

namespace engine {

namespace {
constexpr float kMinSize = 0.001f;
}

void BoxCollider::SetSize(const Vec3& size) {
  Vec3 s = size;
  if (!IsFinite(s)) {
    LogBadValue("size", "is not finite; keeping the old size");
    return;
  }
  // The sign is dropped before zero edges are raised: (-2, 0, 3) becomes (2, 0, 3), then (2,
  // 0.001, 3).
  if (s.x < 0 || s.y < 0 || s.z < 0) {
    LogBadValue("size", "has a negative edge; using its length");
    s = glm::abs(s);
  }
  if (s.x == 0 || s.y == 0 || s.z == 0) {
    LogBadValue("size", "has a zero edge; using 1 mm");
    s = glm::max(s, Vec3(kMinSize));
  }
  size_ = s;
  sizeGiven_ = true;
  ShapeChanged();
}

void BoxCollider::Awake() {
  if (sizeGiven_ || centerGiven()) return;
  if (const MeshFilter* mesh = gameObject()->GetComponent<MeshFilter>()) {
    Bounds b = mesh->localBounds();
    if (b.size == Vec3(0)) return;  // no mesh: keep the unit box
    // Flat meshes (planes, quads) give a thin box rather than a bad one.
    size_ = glm::max(glm::abs(b.size), Vec3(kMinSize));
    // SetCenter also reports the shape change, so size_ has to be written before it.
    SetCenter(b.center);
  }
}

ColliderGeometry BoxCollider::geometry() const {
  ColliderGeometry g;
  g.kind = ColliderGeometry::Kind::Box;
  g.size = size_;
  return g;
}

}  // namespace engine
