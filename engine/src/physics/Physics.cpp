/*
 * Passes the public physics calls on to a PhysicsWorld and keeps no state of its own. Casts,
 * gravity and syncing reach it through PhysicsWorld::Current(), while teleports and counts look it
 * up with FindSystem on the current engine. Each call copes with having no world: casts find
 * nothing, gravity reads as a default, setting gravity or syncing does nothing, and counts come
 * back value-initialised.
 */
#include "engine/Physics.h"

#include "engine/Transform.h"
#include "physics/PhysicsWorld.h"

namespace engine {

std::optional<RaycastHit> Physics::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                                           uint32_t layerMask, bool hitTriggers) {
  PhysicsWorld* w = PhysicsWorld::Current();
  return w ? w->Raycast(origin, direction, maxDistance, layerMask, hitTriggers) : std::nullopt;
}

std::optional<RaycastHit> Physics::BoxCast(const Vec3& center, const Vec3& halfExtents, const Vec3& direction,
                                           const Quat& orientation, float maxDistance, uint32_t layerMask,
                                           bool hitTriggers) {
  PhysicsWorld* w = PhysicsWorld::Current();
  return w ? w->BoxCast(center, halfExtents, direction, orientation, maxDistance, layerMask, hitTriggers)
           : std::nullopt;
}

Vec3 Physics::gravity() {
  PhysicsWorld* w = PhysicsWorld::Current();
  return w ? w->gravity() : Vec3(0, -9.81f, 0);
}

void Physics::SetGravity(const Vec3& g) {
  if (PhysicsWorld* w = PhysicsWorld::Current()) w->SetGravity(g);
}

void Physics::SyncTransforms() {
  if (PhysicsWorld* w = PhysicsWorld::Current()) w->Sync();
}

void Physics::Teleport(Transform* t, const Vec3& position, const Quat& rotation) {
  if (!t) return;
  Engine* e = Engine::Current();
  // Without a world there is no sweep or derived velocity to suppress, so moving the transform
  // alone is enough.
  if (PhysicsWorld* w = e ? e->FindSystem<PhysicsWorld>() : nullptr) w->Teleport(*t, position, rotation);
  else t->SetPositionAndRotation(position, rotation);
}

void Physics::Teleport(Transform* t, const Vec3& position) {
  // The null test has to come first here, because the current rotation is read from the transform.
  if (t) Teleport(t, position, t->rotation());
}

Physics::Counts Physics::counts() {
  // Find, not Current: asking must not build a world in a scene that has none.
  Engine* e = Engine::Current();
  PhysicsWorld* w = e ? e->FindSystem<PhysicsWorld>() : nullptr;
  if (!w) return {};
  return {w->bodyCount(), w->awakeBodyCount(), w->colliderCount()};
}

}  // namespace engine
