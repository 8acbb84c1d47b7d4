#pragma once
#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

class Rigidbody;
struct ColliderState;

/// What a collider's shape is, in its object's local space (before the object's scale).
struct ColliderGeometry {
  enum class Kind { Box, Sphere, Capsule };
  Kind kind = Kind::Box;
  Vec3 size{1, 1, 1};  // box
  float radius = 0.5f;  // sphere, capsule
  float height = 2;     // capsule, end to end
  int direction = 1;    // capsule axis: 0 x, 1 y, 2 z
};

/// A collision shape on a scene object. Without a Rigidbody on its object or an
/// ancestor it is static and follows its transform when code moves it. A trigger
/// collider reports overlaps (OnTriggerEnter/Stay/Exit) instead of blocking.
/// Disabling it, or deactivating its object, drops its overlaps without an exit call.
class Collider : public Component {
 public:
  ~Collider() override;

  /// Offset of the shape in the object's local space.
  const Vec3& center() const { return center_; }
  void SetCenter(const Vec3& center);
  bool isTrigger() const { return trigger_; }
  void SetTrigger(bool trigger);
  /// The body owning this collider (on its object or an ancestor), or null.
  Rigidbody* attachedRigidbody() const;

  virtual ColliderGeometry geometry() const = 0;
  /// True while the collider takes part in the simulation (enabled, object active).
  bool inPhysicsWorld() const { return state_ != nullptr; }

  void OnEnable() override;
  void OnDisable() override;

 protected:
  Collider() = default;
  /// Size, radius or direction changed: the shape is rebuilt before the next step or query.
  void ShapeChanged();
  /// Logs bad data as one line naming the object and the field.
  void LogBadValue(const char* field, const char* problem) const;
  bool centerGiven() const { return centerGiven_; }

 private:
  friend class PhysicsWorld;
  ColliderState* state_ = nullptr;
  Vec3 center_{0, 0, 0};
  bool trigger_ = false;
  bool centerGiven_ = false;
};

}  // namespace engine
