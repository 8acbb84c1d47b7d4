// Finds the trigger pairs of a step (ghost overlaps, and sweeps of fast triggers) for
// TriggerPairs to deliver.
#include "physics/PhysicsWorld.h"

#include "physics/LayerTable.h"

namespace engine {

namespace {

// Decides per collider rather than per Bullet object, because one compound body can hold several
// colliders. A pair needs a trigger and at least one body, and must not share the same body.
// Without a layer table, all layers meet.
bool Qualifies(const ColliderState& a, const ColliderState& b, const LayerTable* layers) {
  if (!a.trigger && !b.trigger) return false;
  if (!a.owner && !b.owner) return false;
  if (a.owner && a.owner == b.owner) return false;
  return !layers || layers->Collide(a.layer, b.layer);
}

// Every trigger-relevant collider a trigger's sweep touches on its way.
class SweepCollector : public btCollisionWorld::ConvexResultCallback {
 public:
  SweepCollector(const ColliderState& self, uint32_t group, uint32_t mask, const LayerTable* layers,
                 std::vector<ColliderState*>& hits)
      : hits(hits), self_(self), group_(group), mask_(mask), layers_(layers) {}

  // Rejects whole objects before the costly sweep: the trigger itself, filtered layers, its own
  // body, and pairs without any body. The trigger flags and exact layers wait for Qualifies, once
  // the child that was hit is known.
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (o == self_.standalone.get()) return false;
    if (!(proxy->m_collisionFilterGroup & mask_) || !(group_ & proxy->m_collisionFilterMask)) return false;
    BulletObjectInfo i = InfoOf(o);
    if (!i.known) return false;
    if (self_.owner && i.owner == self_.owner) return false;
    return self_.owner || i.owner;
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool) override {
    // For a compound shape, Bullet reports the child index in m_triangleIndex. Plain shapes may
    // have no such info; ColliderOf ignores the index for them.
    int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    ColliderState* o = PhysicsWorld::ColliderOf(r.m_hitCollisionObject, child);
    if (o && Qualifies(self_, *o, layers_)) hits.push_back(o);
    return m_closestHitFraction;  // stays 1: every collider along the way counts
  }

  std::vector<ColliderState*>& hits;

 private:
  const ColliderState& self_;
  uint32_t group_, mask_;
  const LayerTable* layers_;
};

}  // namespace

// Begin must precede the first Add. The same pair can be added repeatedly, by several contact
// points or by a sweep as well.
void PhysicsWorld::CollectTriggers() {
  triggers_.Begin();
  btManifoldArray& manifolds = manifolds_;
  for (ColliderState* g : ghosts_) {
    auto* ghost = static_cast<btGhostObject*>(g->standalone.get());
    for (int i = 0; i < ghost->getNumOverlappingObjects(); ++i) {
      btCollisionObject* other = ghost->getOverlappingObject(i);
      btBroadphasePair* pair =
          world_->getPairCache()->findPair(ghost->getBroadphaseHandle(), other->getBroadphaseHandle());
      // Overlapping objects only share bounds; the pair's algorithm holds the actual contacts.
      // Without one, there is nothing to read.
      if (!pair || !pair->m_algorithm) continue;
      // getAllContactManifolds appends, so the previous pair's manifolds must go first.
      manifolds.resize(0);
      pair->m_algorithm->getAllContactManifolds(manifolds);
      for (int m = 0; m < manifolds.size(); ++m) {
        const btPersistentManifold* manifold = manifolds[m];
        // The ghost can be either body of the manifold, and the contact index must come from the
        // other side to find the right child collider.
        bool ghostFirst = manifold->getBody0() == ghost;
        for (int p = 0; p < manifold->getNumContacts(); ++p) {
          const btManifoldPoint& pt = manifold->getContactPoint(p);
          // Bullet also keeps points that are near but still apart; those have a positive
          // distance.
          if (pt.getDistance() > 0) continue;
          ColliderState* o = ColliderOf(other, ghostFirst ? pt.m_index1 : pt.m_index0);
          if (o && Qualifies(*g, *o, layers_)) triggers_.Add(g->collider, o->collider);
        }
      }
    }
  }
  for (ColliderState* s : sweeps_) {
    SweepTrigger(*s);
    // Cleared along with the list, so that the trigger can be queued again.
    s->sweepQueued = false;
  }
  sweeps_.clear();
}

void PhysicsWorld::SweepTrigger(ColliderState& s) {
  const btTransform to = s.standalone->getWorldTransform();
  const btTransform from = s.sweepFrom;
  // Updated before the early return, so a skipped sweep is not made up for later.
  s.sweepFrom = to;
  // Adds the arc of the outermost point to the distance moved: 0.3 m plus a turn of 0.5 rad at
  // radius 0.4 gives 0.5. With minHalfExtent 0.5 the limit is 0.25, so this sweeps unless it
  // counts as a jump.
  float travel = (to.getOrigin() - from.getOrigin()).length() +
                 from.getRotation().angleShortestPath(to.getRotation()) * s.boundingRadius;
  // A trigger moving less than half its thickness per step cannot skip over anything;
  // one that jumped was placed, it did not pass through what lies between.
  if (travel <= 0.5f * s.minHalfExtent || IsJump(travel)) return;
  sweepHits_.clear();
  SweepCollector hits(s, GroupOf(s), MaskOf(s), layers_, sweepHits_);
  world_->convexSweepTest(s.shape.get(), from, to, hits);
  for (ColliderState* o : hits.hits) triggers_.Add(s.collider, o->collider);
}

}  // namespace engine
