#pragma once
#include <cstdint>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

struct BodyState;

enum class ForceMode {
  Force,           // continuous, newtons, over the next step: dv = F * dt / m
  Acceleration,    // continuous, ignores mass: dv = a * dt
  Impulse,         // at once, newton-seconds: dv = J / m
  VelocityChange,  // at once, ignores mass: dv = v
};

/// Axes a body may not move or turn along (world axes). The bit values are the ones
/// project data written for the common engines uses (FreezeRotation = 112).
enum RigidbodyConstraints : uint32_t {
  kFreezeNone = 0,
  kFreezePositionX = 1u << 1,
  kFreezePositionY = 1u << 2,
  kFreezePositionZ = 1u << 3,
  kFreezeRotationX = 1u << 4,
  kFreezeRotationY = 1u << 5,
  kFreezeRotationZ = 1u << 6,
  kFreezePosition = kFreezePositionX | kFreezePositionY | kFreezePositionZ,
  kFreezeRotation = kFreezeRotationX | kFreezeRotationY | kFreezeRotationZ,
  kFreezeAll = kFreezePosition | kFreezeRotation,
};

/// Makes its object a simulated body. It owns the colliders on its object and on the
/// descendants down to the next Rigidbody. A dynamic body moves its transform after
/// each physics step; a kinematic one follows its transform and pushes dynamic ones.
/// Forces and velocities given while the object is inactive are dropped.
class Rigidbody : public Component {
 public:
  ~Rigidbody() override;

  float mass() const { return mass_; }
  /// Kilograms; zero, negative or non-finite masses are logged and ignored.
  void SetMass(float mass);
  /// Linear damping per second (0 = none; v shrinks by 1 / (1 + drag * dt) each step).
  float drag() const { return drag_; }
  void SetDrag(float drag);
  float angularDrag() const { return angularDrag_; }
  void SetAngularDrag(float drag);
  bool useGravity() const { return useGravity_; }
  void SetUseGravity(bool use);
  bool isKinematic() const { return kinematic_; }
  /// A body switched back to dynamic starts from rest.
  void SetKinematic(bool kinematic);
  uint32_t constraints() const { return constraints_; }
  void SetConstraints(uint32_t constraints);
  bool freezeRotation() const { return (constraints_ & kFreezeRotation) == kFreezeRotation; }
  void SetFreezeRotation(bool freeze);

  /// Metres per second, of the centre of mass.
  Vec3 velocity() const;
  void SetVelocity(const Vec3& v);
  /// Radians per second, world axes.
  Vec3 angularVelocity() const;
  void SetAngularVelocity(const Vec3& w);
  /// World position of the centre of mass (of the solid colliders, by volume).
  Vec3 worldCenterOfMass() const;

  void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
  void AddTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);
  /// Pushes away from `center` with a strength falling off linearly from `force` at the
  /// centre to 0 at `radius` (measured to the centre of mass; nothing beyond the radius,
  /// no fall-off when the radius is 0, nothing when the centre is the centre of mass).
  /// The direction is taken from `center` lowered by `upwardsModifier`, which lifts.
  void AddExplosionForce(float force, const Vec3& center, float radius, float upwardsModifier = 0,
                         ForceMode mode = ForceMode::Force);

  bool isSleeping() const;
  void WakeUp();
  void Sleep();

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  bool Valid(const Vec3& v, const char* what) const;

  BodyState* state_ = nullptr;
  float mass_ = 1;
  float drag_ = 0;
  float angularDrag_ = 0.05f;
  bool useGravity_ = true;
  bool kinematic_ = false;
  uint32_t constraints_ = kFreezeNone;
};

}  // namespace engine
