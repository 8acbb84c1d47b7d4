// One physics step: sync, Bullet's step, and the dynamic bodies' poses written back.
#include "physics/PhysicsWorld.h"

#include <algorithm>

#include "engine/Collider.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Transform.h"
#include "physics/BulletMath.h"

namespace engine {

void PhysicsWorld::OnFixedStep(float dt) {
  Sync();
  if (dt != dampingDt_) UpdateDamping(dt);
  // One Bullet step per fixed step: the engine's clock already fixes the step length.
  world_->stepSimulation(dt, 0);
  ++stepCount_;
  for (ObjectId id : woken_) {
    auto* c = static_cast<Collider*>(Object::Resolve(id));
    if (c && c->state_ && c->state_->standalone) c->state_->standalone->setActivationState(ISLAND_SLEEPING);
  }
  woken_.clear();
  WriteBack();
  CollectTriggers();
  triggers_.Deliver();
}

void PhysicsWorld::WriteBody(BodyState& b) {
  btRigidBody& body = *b.body;
  const btTransform& t = body.getWorldTransform();
  if (!IsFinite(t) || !IsFinite(body.getLinearVelocity()) || !IsFinite(body.getAngularVelocity())) {
    Log::Error("PHYSICS: {}: the body's motion became non-finite; it is put back at rest where it was",
               b.object->name());
    btTransform back = BodyFrame(b);
    body.setWorldTransform(back);
    body.setInterpolationWorldTransform(back);
    body.setLinearVelocity(btVector3(0, 0, 0));
    body.setAngularVelocity(btVector3(0, 0, 0));
    body.clearForces();
    b.target = back;
    world_->updateSingleAabb(&body);
    return;
  }
  btQuaternion r = t.getRotation();
  // Most bodies are one centred shape: their frame is their object's.
  Vec3 position = b.com == Vec3(0) ? ToVec3(t.getOrigin()) : ToVec3(t.getOrigin() - quatRotate(r, ToBt(b.com)));
  b.transform->SetPositionAndRotation(position, ToQuat(r));
  // These changes are the world's own, not code moves.
  b.synced = b.transform->version();
  for (ColliderState* s : b.solids) s->synced = s->transform->version();
}

void PhysicsWorld::WriteBack() {
  for (BodyState* b : moved_) {
    if (b->parent) continue;
    b->moved = false;
    WriteBody(*b);
  }
  if (!nested_.empty()) {
    // A body below another is written after it, so that its world pose is its own.
    if (nestedOrderDirty_) {
      auto depth = [](const BodyState* b) {
        int d = 0;
        for (const BodyState* p = b->parent; p; p = p->parent) ++d;
        return d;
      };
      std::stable_sort(nested_.begin(), nested_.end(),
                       [&](const BodyState* x, const BodyState* y) { return depth(x) < depth(y); });
      nestedOrderDirty_ = false;
    }
    for (BodyState* b : nested_) {
      bool parentMovedIt = b->transform->version() != b->synced;
      if (!b->kinematic && b->inWorld && (b->moved || parentMovedIt)) WriteBody(*b);
      b->moved = false;
    }
  }
  moved_.clear();
}

}  // namespace engine
