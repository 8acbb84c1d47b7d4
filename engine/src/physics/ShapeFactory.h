#pragma once
#include <btBulletCollisionCommon.h>

#include <memory>

#include "engine/Collider.h"
#include "engine/Math.h"

namespace engine {

/// A collision shape built for a collider's geometry at an object's scale, and the
/// measures the world needs of it.
struct BuiltShape {
  std::unique_ptr<btConvexShape> shape;
  float minHalfExtent = 0;   // thinnest half size: sweep and CCD thresholds
  float boundingRadius = 0;  // from the shape's centre
  float volume = 0;          // centre of mass weighting
};

/// Smallest half size of any shape: zero scales and sizes shrink to this, never to nothing.
inline constexpr float kMinHalfExtent = 0.0005f;

/// Builds the shape; scale components are taken by absolute value (no log: tweens scale
/// objects from zero all the time).
BuiltShape BuildShape(const ColliderGeometry& g, const Vec3& lossyScale);
/// A box for casts, with the same margin rules as collider boxes.
std::unique_ptr<btBoxShape> MakeBox(const Vec3& halfExtents);

}  // namespace engine
