#include "physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "core/Assert.h"
#include "core/LayerRevision.h"
#include "core/TransformWatch.h"
#include "engine/Collider.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Rigidbody.h"
#include "engine/Transform.h"
#include "physics/BulletMath.h"
#include "physics/LayerTable.h"
#include "physics/ShapeFactory.h"

namespace engine {

namespace {

// Below these speeds (m/s, rad/s) for two seconds a body falls asleep.
constexpr float kLinearSleep = 0.2f;
constexpr float kAngularSleep = 0.25f;
// A pose change faster than this (m/s, of any point of the shape) over one step is a
// jump no body or animation makes: a placement, never swept and never a velocity.
constexpr float kTeleportSpeed = 100;

struct Info {
  const BodyState* owner = nullptr;
  bool trigger = false;
  bool dynamic = false;
  bool known = false;
};

Info InfoOf(const btCollisionObject* o) {
  Info i;
  if (o->getUserIndex() == kBodyTag) {
    auto* b = static_cast<const BodyState*>(o->getUserPointer());
    i.owner = b;
    i.dynamic = !b->kinematic;
    i.known = true;
  } else if (o->getUserIndex() == kStandaloneTag) {
    auto* s = static_cast<const ColliderState*>(o->getUserPointer());
    i.owner = s->owner;
    i.trigger = s->trigger;
    i.known = true;
  }
  return i;
}

// Decides which pairs Bullet tracks at all, so no narrow phase runs for pairs that can
// neither collide nor report a trigger.
class PairFilter : public btOverlapFilterCallback {
  static constexpr int kFixed = btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT;

 public:
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
        !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
      return false;
    auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
    auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
    int f0 = o0->getCollisionFlags(), f1 = o1->getCollisionFlags();
    // Solid pairs, nearly all of them, are decided by the flags of the Bullet objects
    // alone (static colliders and kinematic bodies carry one): no record is read. Only
    // triggers need the owners.
    if (!((f0 | f1) & btCollisionObject::CF_NO_CONTACT_RESPONSE)) return !(f0 & kFixed) || !(f1 & kFixed);
    Info a = InfoOf(o0);
    Info b = InfoOf(o1);
    if (!a.known || !b.known) return true;
    if (a.owner && a.owner == b.owner) return false;  // a body never meets its own colliders
    if (a.trigger || b.trigger) return a.owner || b.owner;
    return a.dynamic || b.dynamic;
  }
};

bool Qualifies(const ColliderState& a, const ColliderState& b, const LayerTable* layers) {
  if (!a.trigger && !b.trigger) return false;
  if (!a.owner && !b.owner) return false;
  if (a.owner && a.owner == b.owner) return false;
  return !layers || layers->Collide(a.layer, b.layer);
}

template <class T>
void EraseValue(std::vector<T>& v, const T& value) {
  v.erase(std::remove(v.begin(), v.end(), value), v.end());
}

// Removes a record from its list by moving the last one into its place.
template <class T>
void SwapRemove(std::vector<std::unique_ptr<T>>& records, T* record) {
  const std::size_t i = record->index;
  ENGINE_ASSERT(i < records.size() && records[i].get() == record, "a record's index names its own entry");
  if (i + 1 != records.size()) {
    records[i] = std::move(records.back());
    records[i]->index = i;
  }
  records.pop_back();
}

// Below a millionth an axis is a shape hidden by scaling it away, not a thin one.
bool ZeroScale(const Vec3& s) { return std::abs(s.x) < 1e-6f || std::abs(s.y) < 1e-6f || std::abs(s.z) < 1e-6f; }

bool SamePose(const btTransform& a, const btTransform& b) {
  return (a.getOrigin() - b.getOrigin()).length2() < 1e-10f &&
         std::abs(a.getRotation().dot(b.getRotation())) > 1 - 1e-7f;
}

// Every trigger-relevant collider a trigger's sweep touches on its way.
class SweepCollector : public btCollisionWorld::ConvexResultCallback {
 public:
  SweepCollector(const ColliderState& self, uint32_t group, uint32_t mask, const LayerTable* layers,
                 std::vector<ColliderState*>& hits)
      : hits(hits), self_(self), group_(group), mask_(mask), layers_(layers) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (o == self_.standalone.get()) return false;
    if (!(proxy->m_collisionFilterGroup & mask_) || !(group_ & proxy->m_collisionFilterMask)) return false;
    Info i = InfoOf(o);
    if (!i.known) return false;
    if (self_.owner && i.owner == self_.owner) return false;
    return self_.owner || i.owner;
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool) override {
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

class Waker : public btBroadphaseAabbCallback {
 public:
  bool process(const btBroadphaseProxy* proxy) override {
    auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
    if (btRigidBody* rb = btRigidBody::upcast(o); rb && !rb->isStaticOrKinematicObject()) rb->activate();
    return true;
  }
};

}  // namespace

PhysicsWorld::PhysicsWorld() {
  config_ = std::make_unique<btDefaultCollisionConfiguration>();
  dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
  broadphase_ = std::make_unique<btDbvtBroadphase>();
  solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
  world_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                     config_.get());
  world_->setGravity(ToBt(gravity_));
  // Resting objects keep their bounds; whatever this layer moves gets them updated.
  world_->setForceUpdateAllAabbs(false);
  filter_ = std::make_unique<PairFilter>();
  world_->getPairCache()->setOverlapFilterCallback(filter_.get());
  ghostCallback_ = std::make_unique<btGhostPairCallback>();
  world_->getPairCache()->setInternalGhostPairCallback(ghostCallback_.get());
  if (Engine* e = Engine::Current()) {
    layers_ = &e->System<LayerTable>();
    dampingDt_ = e->time().fixedDeltaTime;
  }
}

PhysicsWorld::~PhysicsWorld() {
  // Components unregister before the engine drops its systems; this only guards the order.
  for (auto& s : colliders_) {
    s->collider->state_ = nullptr;
    if (s->standalone && s->inWorld) world_->removeCollisionObject(s->standalone.get());
  }
  for (auto& b : bodies_) {
    b->rb->state_ = nullptr;
    if (b->inWorld) world_->removeRigidBody(b->body.get());
  }
  colliders_.clear();
  bodies_.clear();
  for (WatchedTransform& w : watched_) TransformWatch::Unwatch(*w.transform);
}

PhysicsWorld* PhysicsWorld::Current() {
  Engine* e = Engine::Current();
  return e ? &e->System<PhysicsWorld>() : nullptr;
}

ColliderState* PhysicsWorld::ColliderOf(const btCollisionObject* o, int childIndex) {
  const btCollisionShape* shape = o->getCollisionShape();
  if (!shape) return nullptr;
  if (shape->isCompound()) {
    auto* compound = static_cast<const btCompoundShape*>(shape);
    if (childIndex < 0 || childIndex >= compound->getNumChildShapes()) return nullptr;
    shape = compound->getChildShape(childIndex);
  }
  return static_cast<ColliderState*>(shape->getUserPointer());
}

// ---- registration -------------------------------------------------------------------

uint32_t PhysicsWorld::WatchTransform(Transform* t) {
  auto [it, added] = watchedIndex_.try_emplace(t, static_cast<uint32_t>(watched_.size()));
  if (added) {
    watched_.push_back({t, nullptr, {}});
    TransformWatch::Watch(*t, &changes_, it->second);
  }
  return it->second;
}

void PhysicsWorld::ReleaseTransform(uint32_t i) {
  if (watched_[i].body || !watched_[i].colliders.empty()) return;
  ENGINE_ASSERT(watchedIndex_.at(watched_[i].transform) == i, "a watched transform's number names its own entry");
  TransformWatch::Unwatch(*watched_[i].transform);
  watchedIndex_.erase(watched_[i].transform);
  uint32_t last = static_cast<uint32_t>(watched_.size() - 1);
  if (i != last) {
    watched_[i] = std::move(watched_[last]);
    WatchedTransform& moved = watched_[i];
    if (moved.body) moved.body->watch = i;
    for (ColliderState* c : moved.colliders) c->watch = i;
    watchedIndex_[moved.transform] = i;
    // A change it reported under its old number may be pending: look at it once more.
    TransformWatch::Watch(*moved.transform, &changes_, i);
    changes_.push_back(i);
  }
  watched_.pop_back();
}

BodyState* PhysicsWorld::FindOwner(GameObject* from) const {
  if (bodiesByObject_.empty()) return nullptr;
  for (GameObject* o = from; o; o = o->parent())
    if (auto it = bodiesByObject_.find(o); it != bodiesByObject_.end()) return it->second;
  return nullptr;
}

void PhysicsWorld::QueueRebuild(BodyState& b) {
  if (b.rebuildQueued) return;
  b.rebuildQueued = true;
  rebuild_.push_back(&b);
}

void PhysicsWorld::DetachFromOwner(ColliderState& s) {
  BodyState* old = s.owner;
  if (!old) return;
  auto solid = std::find(old->solids.begin(), old->solids.end(), &s);
  if (solid != old->solids.end()) {
    old->solids.erase(solid);
    QueueRebuild(*old);
  } else {
    EraseValue(old->followers, &s);
  }
}

void PhysicsWorld::Reassign(ColliderState& s, BodyState* owner) {
  DetachFromOwner(s);
  s.owner = owner;
  if (owner) {
    (s.trigger ? owner->followers : owner->solids).push_back(&s);
    if (!s.trigger) QueueRebuild(*owner);
  }
  MarkDirty(s);
}

void PhysicsWorld::Register(Collider& c) {
  if (c.state_) return;
  auto s = std::make_unique<ColliderState>();
  s->collider = &c;
  s->id = c.id();
  s->object = c.gameObject();
  s->transform = c.transform();
  s->world = this;
  s->layer = s->object->layer();
  s->trigger = c.isTrigger();
  s->index = colliders_.size();
  s->watch = WatchTransform(s->transform);
  watched_[s->watch].colliders.push_back(s.get());
  ColliderState* raw = s.get();
  colliders_.push_back(std::move(s));
  c.state_ = raw;
  Reassign(*raw, FindOwner(raw->object));
}

void PhysicsWorld::Unregister(Collider& c) {
  ColliderState* s = c.state_;
  if (!s) return;
  triggers_.Drop(s->id);
  DetachFromOwner(*s);
  if (s->standalone) DestroyStandalone(*s);
  if (s->shape) {
    s->shape->setUserPointer(nullptr);
    graveyard_.push_back(std::move(s->shape));
  }
  EraseValue(watched_[s->watch].colliders, s);
  ReleaseTransform(s->watch);
  SwapRemove(colliders_, s);
  c.state_ = nullptr;
}

void PhysicsWorld::Changed(Collider& c) {
  if (c.state_) MarkDirty(*c.state_);
}

void PhysicsWorld::SetParent(BodyState& b, BodyState* parent) {
  if (b.parent == parent) return;
  if (b.parent) EraseValue(b.parent->children, &b);
  if (!b.parent) nested_.push_back(&b);
  if (!parent) EraseValue(nested_, &b);
  b.parent = parent;
  if (parent) parent->children.push_back(&b);
  nestedOrderDirty_ = true;
}

void PhysicsWorld::Claim(BodyState& b, GameObject* o) {
  for (auto& comp : o->components())
    if (auto* c = dynamic_cast<Collider*>(comp.get()); c && c->state_ && c->state_->owner == b.parent)
      Reassign(*c->state_, &b);
  for (Transform* t : o->transform()->children()) {
    GameObject* child = t->gameObject();
    if (auto it = bodiesByObject_.find(child); it != bodiesByObject_.end()) {
      SetParent(*it->second, &b);
      continue;
    }
    Claim(b, child);
  }
}

void PhysicsWorld::Register(Rigidbody& rb) {
  if (rb.state_) return;
  GameObject* o = rb.gameObject();
  if (bodiesByObject_.count(o)) {
    Log::Warning("PHYSICS: {}: the object already has a Rigidbody; this one is ignored", o->name());
    return;
  }
  auto b = std::make_unique<BodyState>();
  b->rb = &rb;
  b->id = rb.id();
  b->object = o;
  b->transform = o->transform();
  b->world = this;
  b->motion = std::make_unique<BodyMotion>(b.get(), &moved_);
  b->target = ToBt(b->transform->position(), b->transform->rotation());
  btRigidBody::btRigidBodyConstructionInfo info(rb.mass(), b->motion.get(), &emptyShape_, btVector3(0, 0, 0));
  b->body = {bodyPool_.Make(info), BodyPool::Delete{&bodyPool_}};
  b->body->setUserIndex(kBodyTag);
  b->body->setUserPointer(b.get());
  b->body->setSleepingThresholds(kLinearSleep, kAngularSleep);
  b->index = bodies_.size();
  b->registeredAtStep = stepCount_;
  b->parentSeen = b->transform->parentVersion();
  b->watch = WatchTransform(b->transform);
  watched_[b->watch].body = b.get();
  changes_.push_back(b->watch);  // never synced: placed at the next sync
  BodyState* raw = b.get();
  bodies_.push_back(std::move(b));
  bodiesByObject_[o] = raw;
  rb.state_ = raw;
  SetParent(*raw, FindOwner(o->parent()));
  Claim(*raw, o);
  ApplySettings(*raw);
  QueueRebuild(*raw);
}

void PhysicsWorld::Unregister(Rigidbody& rb) {
  BodyState* b = rb.state_;
  if (!b) return;
  BodyState* up = b->parent;
  for (ColliderState* s : std::vector<ColliderState*>(b->solids)) Reassign(*s, up);
  for (ColliderState* s : std::vector<ColliderState*>(b->followers)) Reassign(*s, up);
  for (BodyState* k : std::vector<BodyState*>(b->children)) SetParent(*k, up);
  SetParent(*b, nullptr);
  if (b->inWorld) RemoveBody(*b);
  if (b->rebuildQueued) EraseValue(rebuild_, b);
  if (b->moved) EraseValue(moved_, b);
  bodiesByObject_.erase(b->object);
  watched_[b->watch].body = nullptr;
  ReleaseTransform(b->watch);
  SwapRemove(bodies_, b);
  rb.state_ = nullptr;
}

float PhysicsWorld::DampingFor(float drag) const {
  if (!(drag > 0)) return 0;
  // Bullet keeps (1 - d)^dt of the velocity per step; the engine's drag keeps 1 / (1 + drag dt).
  float dt = dampingDt_ > 0 ? dampingDt_ : 0.02f;
  float keep = 1.0f / (1.0f + drag * dt);
  return std::clamp(1.0f - std::pow(keep, 1.0f / dt), 0.0f, 1.0f);
}

void PhysicsWorld::ApplySettings(BodyState& b) {
  const Rigidbody& rb = *b.rb;
  btRigidBody& body = *b.body;
  bool kinematic = rb.isKinematic();
  if (kinematic != b.kinematic) {
    b.kinematic = kinematic;
    if (kinematic) {
      body.setCollisionFlags(body.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    } else {
      body.setCollisionFlags(body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
      // Released bodies start from rest.
      body.setLinearVelocity(btVector3(0, 0, 0));
      body.setAngularVelocity(btVector3(0, 0, 0));
      body.setInterpolationLinearVelocity(btVector3(0, 0, 0));
      body.setInterpolationAngularVelocity(btVector3(0, 0, 0));
      body.setInterpolationWorldTransform(body.getWorldTransform());
      body.clearForces();
    }
    // Which pairs Bullet tracks depends on it: the body re-enters the world.
    QueueRebuild(b);
  }
  btVector3 inertia(0, 0, 0);
  const btCollisionShape* shape = body.getCollisionShape();
  if (!kinematic && shape && shape != &emptyShape_) shape->calculateLocalInertia(rb.mass(), inertia);
  body.setMassProps(kinematic ? 0 : rb.mass(), inertia);
  // Mass 0 makes Bullet call the body static; a kinematic body must stay in the list of
  // moving bodies so that it can fall asleep and be woken when its transform moves.
  body.setCollisionFlags(body.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT);
  body.updateInertiaTensor();
  if (kinematic || !rb.useGravity()) {
    body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    body.setGravity(btVector3(0, 0, 0));
  } else {
    body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    body.setGravity(ToBt(gravity_));
  }
  body.setDamping(DampingFor(rb.drag()), DampingFor(rb.angularDrag()));
  uint32_t c = rb.constraints();
  auto free = [c](uint32_t bit) { return (c & bit) ? 0.0f : 1.0f; };
  body.setLinearFactor(btVector3(free(kFreezePositionX), free(kFreezePositionY), free(kFreezePositionZ)));
  body.setAngularFactor(btVector3(free(kFreezeRotationX), free(kFreezeRotationY), free(kFreezeRotationZ)));
  if (!kinematic && b.minHalfExtent > 0) {
    // Continuous collision for anything moving more than its own half thickness per step.
    body.setCcdMotionThreshold(b.minHalfExtent);
    body.setCcdSweptSphereRadius(0.5f * b.minHalfExtent);
  } else {
    body.setCcdMotionThreshold(0);
  }
  body.activate(true);
}

void PhysicsWorld::UpdateDamping(float dt) {
  dampingDt_ = dt;
  for (auto& b : bodies_) b->body->setDamping(DampingFor(b->rb->drag()), DampingFor(b->rb->angularDrag()));
}

void PhysicsWorld::SetGravity(const Vec3& g) {
  if (!IsFinite(g)) return;
  gravity_ = g;
  world_->setGravity(ToBt(g));
  for (auto& b : bodies_)
    if (!b->kinematic && b->rb->useGravity()) {
      b->body->setGravity(ToBt(g));
      b->body->activate(true);
    }
}

int PhysicsWorld::awakeBodyCount() const {
  int n = 0;
  for (auto& b : bodies_)
    if (b->inWorld && b->body->getActivationState() != ISLAND_SLEEPING) ++n;
  return n;
}

// ---- sync: scene to Bullet ----------------------------------------------------------

btTransform PhysicsWorld::ColliderPose(const ColliderState& s) const {
  return ToBt(s.transform->TransformPoint(s.collider->center()), s.transform->rotation());
}

btTransform PhysicsWorld::BodyFrame(const BodyState& b) const {
  return ToBt(b.transform->position(), b.transform->rotation()) *
         btTransform(btQuaternion::getIdentity(), ToBt(b.com));
}

uint32_t PhysicsWorld::GroupOf(const ColliderState& s) const { return 1u << s.layer; }

uint32_t PhysicsWorld::MaskOf(const ColliderState& s) const { return layers_ ? layers_->Mask(s.layer) : kAllLayers; }

void PhysicsWorld::WakeAround(const btCollisionObject& o) {
  btVector3 mn, mx;
  o.getCollisionShape()->getAabb(o.getWorldTransform(), mn, mx);
  const btVector3 pad(0.05f, 0.05f, 0.05f);
  Waker waker;
  broadphase_->aabbTest(mn - pad, mx + pad, waker);
}

void PhysicsWorld::SyncLayers() {
  uint64_t table = layers_ ? layers_->revision() : 0;
  uint64_t objects = ObjectLayerRevision();
  if (table == layerTableRevision_ && objects == objectLayerRevision_) return;
  bool matrix = table != layerTableRevision_;
  layerTableRevision_ = table;
  objectLayerRevision_ = objects;
  for (auto& s : colliders_) {
    int layer = s->object->layer();
    if (!matrix && layer == s->layer) continue;
    s->layer = layer;
    MarkDirty(*s);
  }
}

void PhysicsWorld::Sync() {
  SyncLayers();
  // Syncing may mark more records dirty; they are appended and handled in this pass.
  for (std::size_t i = 0; i < changes_.size(); ++i) {
    uint32_t w = changes_[i];
    if (w >= watched_.size()) continue;
    Transform* t = watched_[w].transform;
    TransformWatch::Rearm(*t);
    uint64_t v = t->version();
    if (BodyState* b = watched_[w].body; b && b->synced != v) {
      b->synced = v;
      SyncBody(*b);
    }
    for (std::size_t c = 0; c < watched_[w].colliders.size(); ++c) {
      ColliderState& s = *watched_[w].colliders[c];
      bool moved = s.synced != v;
      if (!moved && !s.dirty) continue;
      bool dirty = s.dirty;
      s.synced = v;
      s.dirty = false;
      SyncCollider(s, moved, dirty);
    }
  }
  changes_.clear();
  for (std::size_t i = 0; i < rebuild_.size(); ++i) RebuildBody(*rebuild_[i]);
  for (BodyState* b : rebuild_) b->rebuildQueued = false;
  rebuild_.clear();
  graveyard_.clear();
}

void PhysicsWorld::RebuildShape(ColliderState& s, const Vec3& scale) {
  if (s.standalone) DestroyStandalone(s);
  BuiltShape built = BuildShape(s.collider->geometry(), scale);
  if (s.shape) {
    s.shape->setUserPointer(nullptr);
    graveyard_.push_back(std::move(s.shape));
  }
  s.shape = std::move(built.shape);
  s.shape->setUserPointer(&s);
  s.scale = scale;
  s.minHalfExtent = built.minHalfExtent;
  s.boundingRadius = built.boundingRadius;
  s.volume = built.volume;
  if (s.owner && !s.trigger) QueueRebuild(*s.owner);
}

void PhysicsWorld::SyncCollider(ColliderState& s, bool moved, bool dirty) {
  if (moved) {
    // Re-parenting may have put the collider under another body.
    BodyState* owner = FindOwner(s.object);
    if (owner != s.owner) {
      Reassign(s, owner);
      s.dirty = false;
      dirty = true;
    }
  }
  Vec3 scale = s.transform->lossyScale();
  if (dirty) {
    bool trigger = s.collider->isTrigger();
    if (trigger != s.trigger) {
      if (BodyState* o = s.owner) {
        EraseValue(trigger ? o->solids : o->followers, &s);
        (trigger ? o->followers : o->solids).push_back(&s);
        QueueRebuild(*o);
      }
      if (s.standalone) DestroyStandalone(s);
      s.trigger = trigger;
    }
    RebuildShape(s, scale);
  } else if (!s.shape || scale != s.scale) {
    RebuildShape(s, scale);
  }

  bool standalone = !s.owner || s.trigger;
  if (!standalone) {
    if (s.standalone) DestroyStandalone(s);
    if (moved && !dirty && s.owner) {
      btTransform local = ToBt(s.owner->transform->position(), s.owner->transform->rotation()).inverse() *
                          ColliderPose(s);
      if (!SamePose(local, s.localInBody)) QueueRebuild(*s.owner);
    }
    return;
  }
  if (s.trigger && ZeroScale(scale)) {
    // Hidden means harmless: out of the world until its scale grows again.
    if (s.standalone) DestroyStandalone(s);
    return;
  }
  if (!s.standalone) CreateStandalone(s);
  else if (moved) PlaceStandalone(s);
}

void PhysicsWorld::CreateStandalone(ColliderState& s) {
  std::unique_ptr<btCollisionObject> o =
      s.trigger ? std::make_unique<btGhostObject>() : std::make_unique<btCollisionObject>();
  o->setCollisionShape(s.shape.get());
  int flags = s.owner ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
  if (s.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  o->setCollisionFlags(flags);
  o->setUserIndex(kStandaloneTag);
  o->setUserPointer(&s);
  btTransform pose = ColliderPose(s);
  o->setWorldTransform(pose);
  o->setInterpolationWorldTransform(pose);
  // Awake for its first step, so that it meets sleeping bodies too; asleep afterwards.
  o->setActivationState(ACTIVE_TAG);
  woken_.push_back(s.id);
  world_->addCollisionObject(o.get(), static_cast<int>(GroupOf(s)), static_cast<int>(MaskOf(s)));
  s.standalone = std::move(o);
  s.inWorld = true;
  s.sweepFrom = pose;
  s.placedAtStep = stepCount_;
  s.parentSeen = s.transform->parentVersion();
  if (s.trigger) ghosts_.push_back(&s);
  else if (!s.owner) WakeAround(*s.standalone);
}

void PhysicsWorld::DestroyStandalone(ColliderState& s) {
  btCollisionObject* o = s.standalone.get();
  if (s.inWorld) {
    int flags = o->getCollisionFlags();
    if ((flags & btCollisionObject::CF_STATIC_OBJECT) && !(flags & btCollisionObject::CF_NO_CONTACT_RESPONSE))
      WakeAround(*o);  // what rested on it falls
    world_->removeCollisionObject(o);
  }
  EraseValue(ghosts_, &s);
  if (s.sweepQueued) {
    EraseValue(sweeps_, &s);
    s.sweepQueued = false;
  }
  s.standalone.reset();
  s.inWorld = false;
}

void PhysicsWorld::PlaceStandalone(ColliderState& s) {
  btCollisionObject* o = s.standalone.get();
  bool solidStatic = !s.trigger && !s.owner;
  if (solidStatic) WakeAround(*o);
  btTransform pose = ColliderPose(s);
  o->setWorldTransform(pose);
  o->setInterpolationWorldTransform(pose);
  world_->updateSingleAabb(o);
  if (solidStatic) WakeAround(*o);
  if (o->getActivationState() != ACTIVE_TAG) {
    o->setActivationState(ACTIVE_TAG);
    woken_.push_back(s.id);
  }
  if (!s.trigger) return;
  if (Placed(s.placedAtStep, s.parentSeen, *s.transform)) {
    s.sweepFrom = pose;
  } else if (!s.sweepQueued) {
    s.sweepQueued = true;
    sweeps_.push_back(&s);
  }
}

bool PhysicsWorld::Placed(uint64_t enteredAtStep, uint64_t& parentSeen, const Transform& t) const {
  bool reparented = t.parentVersion() != parentSeen;
  parentSeen = t.parentVersion();
  return teleporting_ || enteredAtStep == stepCount_ || reparented;
}

bool PhysicsWorld::IsJump(float travel) const {
  float dt = dampingDt_ > 0 ? dampingDt_ : 0.02f;
  return travel > kTeleportSpeed * dt;
}

void PhysicsWorld::Teleport(Transform& t, const Vec3& position, const Quat& rotation) {
  Sync();
  t.SetPositionAndRotation(position, rotation);
  teleporting_ = true;
  Sync();
  teleporting_ = false;
}

void PhysicsWorld::SyncBody(BodyState& b) {
  BodyState* up = FindOwner(b.object->parent());
  if (up != b.parent) SetParent(b, up);
  btTransform frame = BodyFrame(b);
  b.target = frame;
  btRigidBody& body = *b.body;
  // A kinematic body keeps its pose at the last step for Bullet to derive its velocity
  // from, unless the move is a placement or a jump; a dynamic one moved by code is
  // teleported.
  bool placed = Placed(b.registeredAtStep, b.parentSeen, *b.transform);
  bool keepPrevious = b.kinematic && b.inWorld && !placed;
  if (keepPrevious) {
    const btTransform& from = body.getInterpolationWorldTransform();
    float travel = (frame.getOrigin() - from.getOrigin()).length() +
                   from.getRotation().angleShortestPath(frame.getRotation()) * b.boundingRadius;
    keepPrevious = !IsJump(travel);
  }
  body.setWorldTransform(frame);
  if (!keepPrevious) body.setInterpolationWorldTransform(frame);
  if (b.inWorld) {
    body.activate(true);
    world_->updateSingleAabb(&body);
  }
}

void PhysicsWorld::AddBody(BodyState& b) {
  uint32_t group = 0, mask = 0;
  for (ColliderState* s : b.solids) {
    group |= GroupOf(*s);
    mask |= MaskOf(*s);
  }
  world_->addRigidBody(b.body.get(), static_cast<int>(group), static_cast<int>(mask));
  b.inWorld = true;
}

void PhysicsWorld::RemoveBody(BodyState& b) {
  WakeAround(*b.body);
  world_->removeRigidBody(b.body.get());
  b.inWorld = false;
}

void PhysicsWorld::RebuildBody(BodyState& b) {
  btTransform frame = ToBt(b.transform->position(), b.transform->rotation());
  btTransform toLocal = frame.inverse();
  float volume = 0;
  float minHalf = 0;
  btVector3 weighted(0, 0, 0);
  for (ColliderState* s : b.solids) {
    if (!s->shape) RebuildShape(*s, s->transform->lossyScale());
    s->localInBody = toLocal * ColliderPose(*s);
    volume += s->volume;
    weighted += s->localInBody.getOrigin() * s->volume;
    minHalf = minHalf == 0 ? s->minHalfExtent : std::min(minHalf, s->minHalfExtent);
  }
  btVector3 com = volume > 0 ? weighted / volume : btVector3(0, 0, 0);
  if (b.inWorld) RemoveBody(b);

  btCollisionShape* shape = &emptyShape_;
  std::unique_ptr<btCompoundShape> compound;
  if (b.solids.empty()) {
    com.setValue(0, 0, 0);
  } else if (b.solids.size() == 1 && std::abs(b.solids[0]->localInBody.getRotation().w()) > 1 - 1e-6f) {
    // One unrotated shape needs no compound: its centre is the centre of mass.
    shape = b.solids[0]->shape.get();
    com = b.solids[0]->localInBody.getOrigin();
  } else {
    compound = std::make_unique<btCompoundShape>();
    for (ColliderState* s : b.solids) {
      btTransform child = s->localInBody;
      child.setOrigin(child.getOrigin() - com);
      compound->addChildShape(child, s->shape.get());
    }
    shape = compound.get();
  }
  b.body->setCollisionShape(shape);
  b.boundingRadius = 0;
  if (shape != &emptyShape_) {
    btVector3 center;
    btScalar radius;
    shape->getBoundingSphere(center, radius);
    b.boundingRadius = center.length() + radius;
  }
  b.compound = std::move(compound);
  b.com = ToVec3(com);
  b.minHalfExtent = minHalf;
  btTransform pose = BodyFrame(b);
  b.target = pose;
  b.body->setWorldTransform(pose);
  b.body->setInterpolationWorldTransform(pose);
  ApplySettings(b);
  AddBody(b);
  b.body->activate(true);
}

// ---- the step -------------------------------------------------------------------------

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

void PhysicsWorld::CollectTriggers() {
  triggers_.Begin();
  btManifoldArray& manifolds = manifolds_;
  for (ColliderState* g : ghosts_) {
    auto* ghost = static_cast<btGhostObject*>(g->standalone.get());
    for (int i = 0; i < ghost->getNumOverlappingObjects(); ++i) {
      btCollisionObject* other = ghost->getOverlappingObject(i);
      btBroadphasePair* pair =
          world_->getPairCache()->findPair(ghost->getBroadphaseHandle(), other->getBroadphaseHandle());
      if (!pair || !pair->m_algorithm) continue;
      manifolds.resize(0);
      pair->m_algorithm->getAllContactManifolds(manifolds);
      for (int m = 0; m < manifolds.size(); ++m) {
        const btPersistentManifold* manifold = manifolds[m];
        bool ghostFirst = manifold->getBody0() == ghost;
        for (int p = 0; p < manifold->getNumContacts(); ++p) {
          const btManifoldPoint& pt = manifold->getContactPoint(p);
          if (pt.getDistance() > 0) continue;
          ColliderState* o = ColliderOf(other, ghostFirst ? pt.m_index1 : pt.m_index0);
          if (o && Qualifies(*g, *o, layers_)) triggers_.Add(g->collider, o->collider);
        }
      }
    }
  }
  for (ColliderState* s : sweeps_) {
    SweepTrigger(*s);
    s->sweepQueued = false;
  }
  sweeps_.clear();
}

void PhysicsWorld::SweepTrigger(ColliderState& s) {
  const btTransform to = s.standalone->getWorldTransform();
  const btTransform from = s.sweepFrom;
  s.sweepFrom = to;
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
