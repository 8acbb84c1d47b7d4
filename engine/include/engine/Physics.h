#pragma once
#include <cstdint>
#include <limits>
#include <optional>

#include "engine/Layers.h"
#include "engine/Math.h"

namespace engine {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

/// The nearest hit of a cast. The pointers are valid for the current frame only.
struct RaycastHit {
  Collider* collider = nullptr;
  /// The collider's own object.
  GameObject* gameObject = nullptr;
  /// The body owning the collider, or null for a static collider.
  Rigidbody* rigidbody = nullptr;
  Vec3 point{0, 0, 0};
  Vec3 normal{0, 0, 0};
  /// From the origin to the hit point (ray), or how far the box travelled (box cast).
  float distance = 0;
};

inline constexpr float kInfinity = std::numeric_limits<float>::infinity();

/// Scene queries and world settings of the current engine's physics world. Queries see
/// every transform change made so far, also those made since the last physics step.
class Physics {
 public:
  /// Nearest collider on `layerMask` hit by the ray; colliders containing the origin are
  /// not hit. A zero or non-finite direction, or a negative distance, hits nothing.
  static std::optional<RaycastHit> Raycast(const Vec3& origin, const Vec3& direction, float maxDistance = kInfinity,
                                           uint32_t layerMask = kDefaultRaycastLayers, bool hitTriggers = true);
  /// Nearest collider hit by a box (centre, half extents, orientation) swept along
  /// `direction`. A collider the box overlaps where it starts is a hit at distance 0.
  static std::optional<RaycastHit> BoxCast(const Vec3& center, const Vec3& halfExtents, const Vec3& direction,
                                           const Quat& orientation = QuatIdentity(), float maxDistance = kInfinity,
                                           uint32_t layerMask = kDefaultRaycastLayers, bool hitTriggers = true);

  static Vec3 gravity();
  static void SetGravity(const Vec3& g);
  /// Pushes transform changes into the physics world now (queries and steps do it themselves).
  static void SyncTransforms();

  /// Puts `t` (and everything below it) at a new world pose as a jump, not a motion: its
  /// triggers sweep nothing on the way and a kinematic body gains no velocity from it.
  /// Dynamic bodies keep their velocity. Moves made earlier in the step stay ordinary
  /// moves. Plain position writes faster than 100 m/s are treated the same way.
  static void Teleport(Transform* t, const Vec3& position, const Quat& rotation);
  /// Same, keeping the world rotation.
  static void Teleport(Transform* t, const Vec3& position);

  /// What the physics world holds now (zeros before anything physical exists).
  struct Counts {
    int bodies = 0;
    int awakeBodies = 0;
    int colliders = 0;
  };
  static Counts counts();
};

}  // namespace engine
