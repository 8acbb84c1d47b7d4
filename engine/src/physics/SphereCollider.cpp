/*
 * Keeps the sphere's radius finite and positive, correcting bad values where it can, and supplies
 * it unscaled as geometry.
 */
#include "engine/SphereCollider.h"

#include <cmath>

namespace engine {

void SphereCollider::SetRadius(float radius) {
  // Must come first: NaN would pass both comparisons below and be stored.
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

ColliderGeometry SphereCollider::geometry() const {
  ColliderGeometry g;
  g.kind = ColliderGeometry::Kind::Sphere;
  g.radius = radius_;
  return g;
}

}  // namespace engine
