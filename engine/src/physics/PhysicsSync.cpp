// Pushes what code changed in the scene (poses, shapes, layers, parents) into Bullet.
#include "physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "core/LayerRevision.h"
#include "core/TransformWatch.h"
#include "engine/Collider.h"
#include "engine/GameObject.h"
#include "engine/Rigidbody.h"
#include "engine/Transform.h"
#include "physics/BulletMath.h"
#include "physics/LayerTable.h"
#include "physics/ShapeFactory.h"

namespace engine {

namespace {

// A pose change faster than this (m/s, of any point of the shape) over one step is a
// jump no body or animation makes: a placement, never swept and never a velocity.
constexpr float kTeleportSpeed = 100;

// Below a millionth an axis is a shape hidden by scaling it away, not a thin one.
bool ZeroScale(const Vec3& s) { return std::abs(s.x) < 1e-6f || std::abs(s.y) < 1e-6f || std::abs(s.z) < 1e-6f; }

// Positions may differ by up to a hundredth of a millimetre (1e-5 squared is 1e-10). The absolute
// value counts q and -q as the same rotation, which they are.
bool SamePose(const btTransform& a, const btTransform& b) {
  return (a.getOrigin() - b.getOrigin()).length2() < 1e-10f &&
         std::abs(a.getRotation().dot(b.getRotation())) > 1 - 1e-7f;
}

class Waker : public btBroadphaseAabbCallback {
 public:
  bool process(const btBroadphaseProxy* proxy) override {
    auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
    if (btRigidBody* rb = btRigidBody::upcast(o); rb && !rb->isStaticOrKinematicObject()) rb->activate();
    // Returning true lets the broadphase go on to the next overlap.
    return true;
  }
};

}  // namespace

// The centre goes through the full transform, scale included, while the pose carries only position
// and rotation; the scale is built into the shape.
btTransform PhysicsWorld::ColliderPose(const ColliderState& s) const {
  return ToBt(s.transform->TransformPoint(s.collider->center()), s.transform->rotation());
}

// Bullet puts a body's origin at its centre of mass, so the object's pose is shifted by com. An
// unrotated object at (0, 1, 0) with com (0, 0.5, 0) gives (0, 1.5, 0). WriteBody takes the shift
// off again.
btTransform PhysicsWorld::BodyFrame(const BodyState& b) const {
  return ToBt(b.transform->position(), b.transform->rotation()) *
         btTransform(btQuaternion::getIdentity(), ToBt(b.com));
}

uint32_t PhysicsWorld::GroupOf(const ColliderState& s) const { return 1u << s.layer; }

uint32_t PhysicsWorld::MaskOf(const ColliderState& s) const { return layers_ ? layers_->Mask(s.layer) : kAllLayers; }

// Reads the object's present shape and pose, so call it before the object is moved or removed. The
// padding also catches bodies that only touch it.
void PhysicsWorld::WakeAround(const btCollisionObject& o) {
  btVector3 mn, mx;
  o.getCollisionShape()->getAabb(o.getWorldTransform(), mn, mx);
  const btVector3 pad(0.05f, 0.05f, 0.05f);
  Waker waker;
  broadphase_->aabbTest(mn - pad, mx + pad, waker);
}

// Two revision numbers make the usual case, with nothing changed, a single comparison. A change in
// the layer table marks every collider, since any mask may differ; a change of object layers marks
// only those whose layer is new.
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

// Runs in a fixed order: layer changes, then changed transforms, then body rebuilds, then the
// discarded shapes. The graveyard must be emptied last, because bodies can point at old shapes
// until they are rebuilt.
void PhysicsWorld::Sync() {
  SyncLayers();
  // Syncing may mark more records dirty; they are appended and handled in this pass.
  for (std::size_t i = 0; i < changes_.size(); ++i) {
    uint32_t w = changes_[i];
    // Entries may have been released since this number was reported.
    if (w >= watched_.size()) continue;
    Transform* t = watched_[w].transform;
    // Rearmed before the version is read, so that a later change is reported again.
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
  // The flags stay set until every rebuild is done: RebuildBody may build a missing shape, which
  // asks for a rebuild of the same body and would otherwise append it again.
  for (std::size_t i = 0; i < rebuild_.size(); ++i) RebuildBody(*rebuild_[i]);
  for (BodyState* b : rebuild_) b->rebuildQueued = false;
  rebuild_.clear();
  graveyard_.clear();
}

// The standalone object goes first because it points at the old shape; SyncCollider makes a new
// one where it is needed. The old shape waits in the graveyard, as the owner's body may still use
// it.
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
      // Reassign marked the record dirty, but the rebuild happens in this very call.
      s.dirty = false;
      dirty = true;
    }
  }
  Vec3 scale = s.transform->lossyScale();
  if (dirty) {
    bool trigger = s.collider->isTrigger();
    // The record still holds the old trigger flag here, so it tells which list to leave. The owner
    // is rebuilt in both directions, since its shape gains or loses a child.
    if (trigger != s.trigger) {
      if (BodyState* o = s.owner) {
        std::erase(trigger ? o->solids : o->followers, &s);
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
    // A collider carried along by its body keeps its local pose, so moving the whole object costs
    // no rebuild; only a move relative to the body does. A dirty one was already queued by
    // RebuildShape.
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

// Called for triggers and for colliders without a body. An owner therefore means a trigger
// following that body, which is why it is flagged kinematic and not static.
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
  // The id is stored, not the pointer, because the collider may be gone by the time OnFixedStep
  // puts it to sleep.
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

// Needs the shape still alive, since waking the neighbours reads its bounds. It also takes the
// record out of ghosts_ and sweeps_, which hold plain pointers.
void PhysicsWorld::DestroyStandalone(ColliderState& s) {
  btCollisionObject* o = s.standalone.get();
  if (s.inWorld) {
    int flags = o->getCollisionFlags();
    if ((flags & btCollisionObject::CF_STATIC_OBJECT) && !(flags & btCollisionObject::CF_NO_CONTACT_RESPONSE))
      WakeAround(*o);  // what rested on it falls
    world_->removeCollisionObject(o);
  }
  std::erase(ghosts_, &s);
  if (s.sweepQueued) {
    std::erase(sweeps_, &s);
    s.sweepQueued = false;
  }
  s.standalone.reset();
  s.inWorld = false;
}

void PhysicsWorld::PlaceStandalone(ColliderState& s) {
  btCollisionObject* o = s.standalone.get();
  bool solidStatic = !s.trigger && !s.owner;
  // Woken at the old pose for what rested on it, and again at the new one for what it now touches.
  if (solidStatic) WakeAround(*o);
  btTransform pose = ColliderPose(s);
  o->setWorldTransform(pose);
  o->setInterpolationWorldTransform(pose);
  world_->updateSingleAabb(o);
  if (solidStatic) WakeAround(*o);
  // An object that is already active was queued when it woke, so its id is not added twice.
  if (o->getActivationState() != ACTIVE_TAG) {
    o->setActivationState(ACTIVE_TAG);
    woken_.push_back(s.id);
  }
  if (!s.trigger) return;
  if (Placed(s.placedAtStep, s.parentSeen, *s.transform)) {
    s.sweepFrom = pose;
  } else if (!s.sweepQueued) {
    // sweepFrom is left alone, so several moves between two steps become one sweep from the first
    // pose to the last.
    s.sweepQueued = true;
    sweeps_.push_back(&s);
  }
}

// Has a side effect: it records the parent version, so a re-parenting is reported only once. The
// version is compared before the return, so it is noted even when another reason already applies.
bool PhysicsWorld::Placed(uint64_t enteredAtStep, uint64_t& parentSeen, const Transform& t) const {
  bool reparented = t.parentVersion() != parentSeen;
  parentSeen = t.parentVersion();
  return teleporting_ || enteredAtStep == stepCount_ || reparented;
}

bool PhysicsWorld::IsJump(float travel) const {
  // The fallback serves until a step length is known. At 0.02 s the limit is 100 * 0.02 = 2 m.
  float dt = dampingDt_ > 0 ? dampingDt_ : 0.02f;
  return travel > kTeleportSpeed * dt;
}

void PhysicsWorld::Teleport(Transform& t, const Vec3& position, const Quat& rotation) {
  // Moves already pending are synced as ordinary ones first; otherwise the flag would turn them
  // into placements too.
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
    // An upper bound on how far any point of the shape moved: 0.5 m of travel plus a turn of 0.5
    // rad at radius 2 m gives 1.5 m, still under a 2 m limit.
    float travel = (frame.getOrigin() - from.getOrigin()).length() +
                   from.getRotation().angleShortestPath(frame.getRotation()) * b.boundingRadius;
    keepPrevious = !IsJump(travel);
  }
  body.setWorldTransform(frame);
  // With both poses equal, Bullet derives no velocity from the move.
  if (!keepPrevious) body.setInterpolationWorldTransform(frame);
  if (b.inWorld) {
    body.activate(true);
    world_->updateSingleAabb(&body);
  }
}

// Bullet filters per body, so the solids' bits are joined: layers 1 and 3 give group 2 + 8 = 10. A
// body without solids gets 0 for both.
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

// Rebuilds shape, centre of mass and bounds from the solids, then takes the body out of the world
// and adds it anew, which also renews its filter bits.
void PhysicsWorld::RebuildBody(BodyState& b) {
  btTransform frame = ToBt(b.transform->position(), b.transform->rotation());
  btTransform toLocal = frame.inverse();
  float volume = 0;
  float minHalf = 0;
  btVector3 weighted(0, 0, 0);
  for (ColliderState* s : b.solids) {
    // The collider's own sync may not have run yet.
    if (!s->shape) RebuildShape(*s, s->transform->lossyScale());
    s->localInBody = toLocal * ColliderPose(*s);
    volume += s->volume;
    // Weighted by volume: volume 1 at x = 0 and volume 3 at x = 2 put the centre at 6 / 4 = 1.5.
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
      // Children are placed relative to the centre of mass; in that example they end up at -1.5
      // and 0.5.
      child.setOrigin(child.getOrigin() - com);
      compound->addChildShape(child, s->shape.get());
    }
    shape = compound.get();
  }
  // The body must let go of the old compound before it is freed by the assignment below.
  b.body->setCollisionShape(shape);
  b.boundingRadius = 0;
  if (shape != &emptyShape_) {
    btVector3 center;
    btScalar radius;
    shape->getBoundingSphere(center, radius);
    // The bounding sphere may sit off the body's origin, so its offset is added to reach every
    // point.
    b.boundingRadius = center.length() + radius;
  }
  b.compound = std::move(compound);
  b.com = ToVec3(com);
  b.minHalfExtent = minHalf;
  // The new com moves the Bullet origin even though the object stays put. Setting both poses keeps
  // that shift from being read as motion.
  btTransform pose = BodyFrame(b);
  b.target = pose;
  b.body->setWorldTransform(pose);
  b.body->setInterpolationWorldTransform(pose);
  ApplySettings(b);
  AddBody(b);
  b.body->activate(true);
}

}  // namespace engine
