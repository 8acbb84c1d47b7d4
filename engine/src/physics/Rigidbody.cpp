/*
 * Keeps a body's settings in the component and passes them to Bullet through
 * PhysicsWorld::ApplySettings while a physics record (state_) exists; without one the setters just
 * store the value. Velocities and forces are not stored here but go straight to the Bullet body,
 * so without a body reads give zero and writes are dropped. Velocity, force and torque calls are
 * ignored on kinematic bodies, and otherwise wake the body, since Bullet does not integrate a
 * sleeping one.
 */
#include "engine/Rigidbody.h"

#include <cmath>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Transform.h"
#include "physics/BulletMath.h"
#include "physics/PhysicsWorld.h"

namespace engine {

namespace {

bool Finite(float v) { return std::isfinite(v); }

// Null both without a record and for a record that has no Bullet body, so callers need a single
// check.
btRigidBody* BodyOf(BodyState* s) { return s && s->body ? s->body.get() : nullptr; }

}  // namespace

// The world clears state_ when it is destroyed first, so this does not follow a pointer to a dead
// world.
Rigidbody::~Rigidbody() {
  if (state_) state_->world->Unregister(*this);
}

void Rigidbody::OnEnable() {
  if (PhysicsWorld* w = PhysicsWorld::Current()) w->Register(*this);
}

// Goes through the record's own world rather than Current(), which may be null or another engine's
// by now.
void Rigidbody::OnDisable() {
  if (state_) state_->world->Unregister(*this);
}

bool Rigidbody::Valid(const Vec3& v, const char* what) const {
  if (IsFinite(v)) return true;
  Log::Warning("PHYSICS: {}: Rigidbody.{} got a non-finite value; ignored", gameObject()->name(), what);
  return false;
}

void Rigidbody::SetMass(float mass) {
  // Zero must not get through: Bullet treats a body of mass 0 as static.
  if (!Finite(mass) || mass <= 0) {
    Log::Warning("PHYSICS: {}: Rigidbody.mass {} is not a positive number; keeping {}", gameObject()->name(), mass,
                 mass_);
    return;
  }
  mass_ = mass;
  if (state_) state_->world->ApplySettings(*state_);
}

void Rigidbody::SetDrag(float drag) {
  if (!Finite(drag) || drag < 0) {
    Log::Warning("PHYSICS: {}: Rigidbody.drag {} is not a number >= 0; using 0", gameObject()->name(), drag);
    drag = 0;
  }
  // A bad drag falls back to 0, whereas a bad mass keeps the old value. ApplySettings converts
  // drag to Bullet's damping: drag 1 at a 0.02 s step becomes about 0.63.
  drag_ = drag;
  if (state_) state_->world->ApplySettings(*state_);
}

void Rigidbody::SetAngularDrag(float drag) {
  if (!Finite(drag) || drag < 0) {
    Log::Warning("PHYSICS: {}: Rigidbody.angularDrag {} is not a number >= 0; using 0", gameObject()->name(), drag);
    drag = 0;
  }
  angularDrag_ = drag;
  if (state_) state_->world->ApplySettings(*state_);
}

void Rigidbody::SetUseGravity(bool use) {
  useGravity_ = use;
  if (state_) state_->world->ApplySettings(*state_);
}

void Rigidbody::SetKinematic(bool kinematic) {
  // An unchanged flag returns early, as ApplySettings would wake the body for nothing.
  if (kinematic_ == kinematic) return;
  kinematic_ = kinematic;
  if (state_) state_->world->ApplySettings(*state_);
}

void Rigidbody::SetConstraints(uint32_t constraints) {
  constraints_ = constraints & kFreezeAll;
  if (state_) state_->world->ApplySettings(*state_);
}

void Rigidbody::SetFreezeRotation(bool freeze) {
  // Touches only the rotation bits, so frozen position axes stay frozen.
  SetConstraints(freeze ? (constraints_ | kFreezeRotation) : (constraints_ & ~kFreezeRotation));
}

Vec3 Rigidbody::velocity() const {
  btRigidBody* b = BodyOf(state_);
  return b ? ToVec3(b->getLinearVelocity()) : Vec3(0);
}

void Rigidbody::SetVelocity(const Vec3& v) {
  btRigidBody* b = BodyOf(state_);
  // The finite check comes last, so a call that would be ignored anyway logs no warning.
  if (!b || kinematic_ || !Valid(v, "velocity")) return;
  // Bullet applies the frozen axes to forces only; velocities set directly honour them here.
  b->setLinearVelocity(ToBt(v) * b->getLinearFactor());
  b->activate(true);
}

Vec3 Rigidbody::angularVelocity() const {
  btRigidBody* b = BodyOf(state_);
  return b ? ToVec3(b->getAngularVelocity()) : Vec3(0);
}

void Rigidbody::SetAngularVelocity(const Vec3& w) {
  btRigidBody* b = BodyOf(state_);
  if (!b || kinematic_ || !Valid(w, "angularVelocity")) return;
  // The factor is 0 on frozen axes: with rotation about Y frozen, (1, 2, 3) becomes (1, 0, 3).
  b->setAngularVelocity(ToBt(w) * b->getAngularFactor());
  b->activate(true);
}

Vec3 Rigidbody::worldCenterOfMass() const {
  if (btRigidBody* b = BodyOf(state_)) {
    // A non-kinematic body outside the world does not supply its Bullet position; the transform's
    // position stands in.
    if (state_->inWorld || state_->kinematic) return ToVec3(b->getCenterOfMassPosition());
  }
  return transform()->position();
}

void Rigidbody::AddForce(const Vec3& force, ForceMode mode) {
  btRigidBody* b = BodyOf(state_);
  if (!b || kinematic_ || !Valid(force, "AddForce")) return;
  btVector3 f = ToBt(force);
  // Forces accumulate until the next step, while impulses change the velocity at once. Multiplying
  // by mass_ cancels Bullet's division by mass: at 2 kg, an acceleration of 5 is applied as a
  // force of 10.
  switch (mode) {
    case ForceMode::Force: b->applyCentralForce(f); break;
    case ForceMode::Acceleration: b->applyCentralForce(f * mass_); break;
    case ForceMode::Impulse: b->applyCentralImpulse(f); break;
    case ForceMode::VelocityChange: b->applyCentralImpulse(f * mass_); break;
  }
  b->activate(true);
}

void Rigidbody::AddTorque(const Vec3& torque, ForceMode mode) {
  btRigidBody* b = BodyOf(state_);
  if (!b || kinematic_ || !Valid(torque, "AddTorque")) return;
  btVector3 t = ToBt(torque);
  switch (mode) {
    case ForceMode::Force: b->applyTorque(t); break;
    case ForceMode::Impulse: b->applyTorqueImpulse(t); break;
    case ForceMode::Acceleration:
    case ForceMode::VelocityChange: {
      // Mass-independent: an angular acceleration over the next step, or a velocity change now.
      float scale = mode == ForceMode::Acceleration ? state_->world->stepLength() : 1.0f;
      // Only the added part is masked by the frozen axes. With a 0.02 s step, an acceleration of
      // 10 adds 0.2 rad/s right away.
      b->setAngularVelocity(b->getAngularVelocity() + t * scale * b->getAngularFactor());
      break;
    }
  }
  b->activate(true);
}

void Rigidbody::AddExplosionForce(float force, const Vec3& center, float radius, float upwardsModifier,
                                  ForceMode mode) {
  if (!BodyOf(state_) || kinematic_) return;
  if (!Finite(force) || !Finite(radius) || !Finite(upwardsModifier) || !IsFinite(center) || radius < 0) {
    Log::Warning("PHYSICS: {}: Rigidbody.AddExplosionForce got force {}, radius {}, upwards {}; ignored",
                 gameObject()->name(), force, radius, upwardsModifier);
    return;
  }
  Vec3 com = worldCenterOfMass();
  Vec3 offset = com - center;
  float distance = glm::length(offset);
  // Radius 0 means unlimited reach without falloff. Otherwise the strength falls linearly to zero
  // at the radius.
  if (radius > 0 && distance >= radius) return;
  // An explosion at the centre of mass has no direction to push in.
  if (distance < 1e-6f) return;
  // The upwards modifier lowers the apparent centre and so changes only the direction; falloff
  // still uses the true distance. With the centre of mass at (3, 0, 0), the explosion at the
  // origin and a modifier of 4, the direction is (0.6, 0.8, 0); force 100 and radius 6 then give
  // (30, 40, 0).
  Vec3 away = com - (center - Vec3(0, upwardsModifier, 0));
  float awayLength = glm::length(away);
  // The lowered centre can coincide with the centre of mass; the plain offset, known to be
  // non-zero here, then gives the direction.
  Vec3 direction = awayLength > 1e-6f ? away / awayLength : offset / distance;
  float strength = radius > 0 ? force * (1 - distance / radius) : force;
  AddForce(direction * strength, mode);
}

bool Rigidbody::isSleeping() const {
  btRigidBody* b = BodyOf(state_);
  return b && state_->inWorld && b->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::WakeUp() {
  if (btRigidBody* b = BodyOf(state_)) b->activate(true);
}

void Rigidbody::Sleep() {
  btRigidBody* b = BodyOf(state_);
  if (!b) return;
  // Velocities are cleared so that the body does not resume its old motion when woken.
  b->setLinearVelocity(btVector3(0, 0, 0));
  b->setAngularVelocity(btVector3(0, 0, 0));
  b->setActivationState(ISLAND_SLEEPING);
}

}  // namespace engine
