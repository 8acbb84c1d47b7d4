/*
 * Turns a collider's geometry and its object's scale into a Bullet convex shape plus the measures
 * the physics world needs. Sizes are made positive and held at or above kMinHalfExtent before a
 * shape is built, so zero or negative input still gives a usable shape.
 */
#include "physics/ShapeFactory.h"

#include <algorithm>
#include <cmath>

#include "physics/BulletMath.h"

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979f;
// Bullet's default margin, reduced for thin shapes so the margin never exceeds the shape.
constexpr float kDefaultMargin = 0.04f;

// Takes a full size, whereas AtLeastMin takes a value that is already a half size or radius.
float Half(float v) { return std::max(std::abs(v) * 0.5f, kMinHalfExtent); }
float AtLeastMin(float v) { return std::max(std::abs(v), kMinHalfExtent); }

}  // namespace

// Half sizes (1, 1, 0.02) get a margin of 0.01, half the thinnest one, instead of the default
// 0.04.
std::unique_ptr<btBoxShape> MakeBox(const Vec3& h) {
  Vec3 half(AtLeastMin(h.x), AtLeastMin(h.y), AtLeastMin(h.z));
  auto box = std::make_unique<btBoxShape>(ToBt(half));
  // The box's margin lies inside its faces; it only rounds the edges.
  box->setMargin(std::min(kDefaultMargin, 0.5f * std::min({half.x, half.y, half.z})));
  return box;
}

BuiltShape BuildShape(const ColliderGeometry& g, const Vec3& lossyScale) {
  Vec3 s = glm::abs(lossyScale);
  BuiltShape out;
  switch (g.kind) {
    case ColliderGeometry::Kind::Box: {
      Vec3 half(Half(g.size.x * s.x), Half(g.size.y * s.y), Half(g.size.z * s.z));
      out.shape = MakeBox(half);
      out.minHalfExtent = std::min({half.x, half.y, half.z});
      // Half the box's diagonal: size (2, 4, 4) at scale 1 gives half sizes (1, 2, 2), radius 3
      // and volume 32.
      out.boundingRadius = glm::length(half);
      out.volume = 8 * half.x * half.y * half.z;
      break;
    }
    case ColliderGeometry::Kind::Sphere: {
      // A sphere cannot stretch, so the largest scale component wins: radius 0.5 at scale (1, 2,
      // 3) becomes 1.5.
      float r = AtLeastMin(g.radius * std::max({s.x, s.y, s.z}));
      out.shape = std::make_unique<btSphereShape>(r);
      out.minHalfExtent = r;
      out.boundingRadius = r;
      out.volume = 4.0f / 3.0f * kPi * r * r * r;
      break;
    }
    case ColliderGeometry::Kind::Capsule: {
      int axis = std::clamp(g.direction, 0, 2);
      // The radius follows the larger scale across the axis, the height the scale along it. Radius
      // 0.5 and height 2 along Y at scale (1, 3, 2) give r = 1, length 6, straight part 4 and
      // bounding radius 3. A height below the diameter leaves a sphere.
      float across = axis == 0 ? std::max(s.y, s.z) : axis == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y);
      float r = AtLeastMin(g.radius * across);
      float length = std::abs(g.height) * s[axis];
      // Bullet's capsule height is the straight part between the two caps.
      float straight = std::max(0.0f, length - 2 * r);
      if (axis == 0) out.shape = std::make_unique<btCapsuleShapeX>(r, straight);
      else if (axis == 1) out.shape = std::make_unique<btCapsuleShape>(r, straight);
      else out.shape = std::make_unique<btCapsuleShapeZ>(r, straight);
      out.minHalfExtent = r;
      out.boundingRadius = r + 0.5f * straight;
      out.volume = kPi * r * r * straight + 4.0f / 3.0f * kPi * r * r * r;
      break;
    }
  }
  return out;
}

}  // namespace engine
