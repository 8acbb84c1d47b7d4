/*
 * Keeps a capsule's radius, height and axis, and hands them out as a ColliderGeometry. Setters
 * refuse values they cannot use and repair negative ones, and call ShapeChanged only after storing
 * something.
 */
#include "engine/CapsuleCollider.h"

#include <cmath>

namespace engine {

void CapsuleCollider::SetRadius(float radius) {
  // Tested first because NaN fails both comparisons below and would be stored.
  if (!std::isfinite(radius)) {
    LogBadValue("radius", "is not finite; keeping the old radius");
    return;
  }
  if (radius < 0) {
    LogBadValue("radius", "is negative; using its size");
    radius = -radius;
  }
  if (radius == 0) {
    LogBadValue("radius", "is zero; using 1 mm");
    radius = 0.001f;
  }
  radius_ = radius;
  ShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
  if (!std::isfinite(height)) {
    LogBadValue("height", "is not finite; keeping the old height");
    return;
  }
  if (height < 0) {
    LogBadValue("height", "is negative; using its size");
    height = -height;
  }
  // Zero is fine: a capsule shorter than its two caps is a sphere.
  height_ = height;
  ShapeChanged();
}

void CapsuleCollider::SetDirection(int direction) {
  // Unlike a negative length, a wrong axis has no sensible repair, so the old one stays.
  if (direction < 0 || direction > 2) {
    LogBadValue("direction", "is not 0 (x), 1 (y) or 2 (z); keeping the old axis");
    return;
  }
  direction_ = direction;
  ShapeChanged();
}

ColliderGeometry CapsuleCollider::geometry() const {
  ColliderGeometry g;
  g.kind = ColliderGeometry::Kind::Capsule;
  g.radius = radius_;
  g.height = height_;
  g.direction = direction_;
  return g;
}

}  // namespace engine
