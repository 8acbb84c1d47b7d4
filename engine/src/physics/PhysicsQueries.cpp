// Ray and box casts of the physics world.
#include <cmath>

#include "engine/Collider.h"
#include "engine/GameObject.h"
#include "engine/Rigidbody.h"
#include "physics/BulletMath.h"
#include "physics/PhysicsWorld.h"
#include "physics/ShapeFactory.h"

namespace engine {

namespace {

bool IsTriggerObject(const btCollisionObject* o) {
  return (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) != 0;
}

// The object-level group is the union of its colliders' layers; each hit is checked
// against its own collider's layer.
bool Accepts(const ColliderState* s, uint32_t mask, bool hitTriggers) {
  // Layer 3 tests bit 8 of the mask. The shift needs a layer from 0 to 31.
  return s && ((1u << s->layer) & mask) && (hitTriggers || !s->trigger);
}

// Keeps the nearest accepted ray hit. Filtering takes two passes: needsCollision drops whole
// objects by their group, then addSingleResult checks the collider that was really hit.
class RayCollector : public btCollisionWorld::RayResultCallback {
 public:
  RayCollector(uint32_t mask, bool hitTriggers) : mask_(mask), hitTriggers_(hitTriggers) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    // A body with solids on layers 1 and 3 has group 10, so it passes a mask of 8; a hit on its
    // layer 1 collider is then turned down by Accepts.
    if (!(static_cast<uint32_t>(proxy->m_collisionFilterGroup) & mask_)) return false;
    return hitTriggers_ || !IsTriggerObject(static_cast<const btCollisionObject*>(proxy->m_clientObject));
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    // For a compound shape Bullet passes the child's index in m_triangleIndex; a plain shape may
    // come without shape info, and -1 stands for no child.
    int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    ColliderState* s = PhysicsWorld::ColliderOf(r.m_collisionObject, child);
    // Returning the unchanged fraction leaves the ray as long as it was, so colliders behind a
    // rejected one can still be found: a rejected hit at 0.2 does not hide an accepted one at 0.6.
    // On a tie the first hit stays.
    if (!Accepts(s, mask_, hitTriggers_) || r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    m_collisionObject = r.m_collisionObject;
    best = s;
    normal = normalInWorldSpace ? r.m_hitNormalLocal
                                : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    return m_closestHitFraction;
  }
  ColliderState* best = nullptr;
  btVector3 normal{0, 0, 0};

 private:
  uint32_t mask_;
  bool hitTriggers_;
};

// The box cast's counterpart of RayCollector, with the same two filter passes. It also keeps the
// contact point, which for a swept box need not lie on the path of its centre.
class SweepCollector : public btCollisionWorld::ConvexResultCallback {
 public:
  SweepCollector(uint32_t mask, bool hitTriggers) : mask_(mask), hitTriggers_(hitTriggers) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    if (!(static_cast<uint32_t>(proxy->m_collisionFilterGroup) & mask_)) return false;
    return hitTriggers_ || !IsTriggerObject(static_cast<const btCollisionObject*>(proxy->m_clientObject));
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
    int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    ColliderState* s = PhysicsWorld::ColliderOf(r.m_hitCollisionObject, child);
    if (!Accepts(s, mask_, hitTriggers_) || r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    best = s;
    point = r.m_hitPointLocal;  // in world space, despite the name
    normal = normalInWorldSpace ? r.m_hitNormalLocal
                                : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    return m_closestHitFraction;
  }
  ColliderState* best = nullptr;
  btVector3 point{0, 0, 0};
  btVector3 normal{0, 0, 0};

 private:
  uint32_t mask_;
  bool hitTriggers_;
};

// The hit's rigidbody is null for a collider that no body owns. A normal of zero length stays zero
// instead of being divided into NaN.
RaycastHit MakeHit(const ColliderState& s, const Vec3& point, const btVector3& normal, float distance) {
  RaycastHit h;
  h.collider = s.collider;
  h.gameObject = s.collider->gameObject();
  h.rigidbody = s.owner ? s.owner->rb : nullptr;
  h.point = point;
  float n = normal.length();
  h.normal = n > 0 ? ToVec3(normal / n) : Vec3(0);
  h.distance = distance;
  return h;
}

}  // namespace

// Gives a cast length that is sure to cross the broadphase bounds, so those must be up to date:
// both casts call Sync first. With bounds from -10 to 10 on each axis, an origin at (30, 0, 0) and
// radius 0, it is 30 + 17.3 + 1 = 48.3. Zero means there is nothing to hit or the sum overflowed,
// and the callers then report no hit.
float PhysicsWorld::WorldReach(const Vec3& origin, float radius) const {
  if (colliders_.empty()) return 0;
  btVector3 mn, mx;
  broadphase_->getBroadphaseAabb(mn, mx);
  // Far enough to leave the bounds of everything there is: a float end point at a huge
  // distance would round, while a hit can never lie beyond this.
  btVector3 center = (mn + mx) * 0.5f;
  float reach = (ToBt(origin) - center).length() + ((mx - mn) * 0.5f).length() + radius + 1;
  return std::isfinite(reach) ? reach : 0;
}

std::optional<RaycastHit> PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                                                uint32_t mask, bool hitTriggers) {
  // An infinite maxDistance is allowed, since the reach cuts it down below; only NaN and negative
  // values are refused.
  if (!IsFinite(origin) || !IsFinite(direction) || std::isnan(maxDistance) || maxDistance < 0) return std::nullopt;
  float length = glm::length(direction);
  // Written as a negated comparison so that a NaN length is refused too.
  if (!(length > 1e-12f)) return std::nullopt;
  Vec3 dir = direction / length;
  Sync();
  float reach = std::min(maxDistance, WorldReach(origin, 0));
  if (!(reach > 0)) return std::nullopt;
  btVector3 from = ToBt(origin), to = ToBt(origin + dir * reach);
  RayCollector hits(mask, hitTriggers);
  world_->rayTest(from, to, hits);
  if (!hits.best) return std::nullopt;
  // The fraction is relative to the shortened ray, not to maxDistance: 0.25 of a reach of 48 is a
  // distance of 12.
  float distance = hits.m_closestHitFraction * reach;
  return MakeHit(*hits.best, origin + dir * distance, hits.normal, distance);
}

std::optional<RaycastHit> PhysicsWorld::BoxCast(const Vec3& center, const Vec3& halfExtents, const Vec3& direction,
                                                const Quat& orientation, float maxDistance, uint32_t mask,
                                                bool hitTriggers) {
  if (!IsFinite(center) || !IsFinite(halfExtents) || !IsFinite(direction) || std::isnan(maxDistance) ||
      maxDistance < 0)
    return std::nullopt;
  float length = glm::length(direction);
  float qLength = glm::length(orientation);
  // A zero quaternion has no rotation to normalise, so the cast reports no hit instead of sweeping
  // with NaN.
  if (!(length > 1e-12f) || !(qLength > 1e-6f) || !std::isfinite(qLength)) return std::nullopt;
  Vec3 dir = direction / length;
  Quat q = orientation / qLength;
  Sync();
  auto box = MakeBox(glm::abs(halfExtents));
  // The length of the half extents reaches the box's corners in any orientation: (1, 2, 2) gives
  // 3.
  float reach = std::min(maxDistance, WorldReach(center, glm::length(halfExtents)));
  if (!(reach > 0)) return std::nullopt;
  btTransform from = ToBt(center, q), to = ToBt(center + dir * reach, q);
  SweepCollector hits(mask, hitTriggers);
  world_->convexSweepTest(box.get(), from, to, hits);
  if (!hits.best) return std::nullopt;
  // The distance is how far the box's centre travelled, not how far the contact point lies from
  // the start.
  return MakeHit(*hits.best, ToVec3(hits.point), hits.normal, hits.m_closestHitFraction * reach);
}

}  // namespace engine
