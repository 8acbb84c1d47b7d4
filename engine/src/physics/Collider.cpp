/*
 * Ties a collider to the physics world: enabling registers it, disabling or destroying it
 * unregisters it. In between, state_ links it to that world, and setters report shape changes
 * through it.
 */
#include "engine/Collider.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Rigidbody.h"
#include "physics/PhysicsWorld.h"

namespace engine {

Collider::~Collider() {
  if (state_) state_->world->Unregister(*this);
}

void Collider::OnEnable() {
  if (PhysicsWorld* w = PhysicsWorld::Current()) w->Register(*this);
}

void Collider::OnDisable() {
  if (state_) state_->world->Unregister(*this);
}

void Collider::SetCenter(const Vec3& center) {
  if (!IsFinite(center)) {
    LogBadValue("center", "is not finite; keeping the old centre");
    return;
  }
  center_ = center;
  centerGiven_ = true;
  ShapeChanged();
}

void Collider::SetTrigger(bool trigger) {
  if (trigger_ == trigger) return;
  trigger_ = trigger;
  ShapeChanged();
}

Rigidbody* Collider::attachedRigidbody() const {
  // A registered collider answers from its physics state, where no owner means no body; otherwise
  // the parents are searched.
  if (state_) return state_->owner ? state_->owner->rb : nullptr;
  return gameObject()->GetComponentInParent<Rigidbody>();
}

void Collider::ShapeChanged() {
  // An unregistered collider has no world to tell, so only its fields change.
  if (state_) state_->world->Changed(*this);
}

void Collider::LogBadValue(const char* field, const char* problem) const {
  Log::Warning("PHYSICS: {}: {}.{} {}", gameObject()->name(), typeName(), field, problem);
}

}  // namespace engine
