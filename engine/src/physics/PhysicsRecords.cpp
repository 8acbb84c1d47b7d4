// The records of registered colliders and bodies: registration, which body owns which
// collider, and the watched transforms that tell the sync what code moved.
#include "physics/PhysicsWorld.h"

#include <algorithm>

#include "core/Assert.h"
#include "core/TransformWatch.h"
#include "engine/Collider.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Rigidbody.h"
#include "engine/Transform.h"
#include "physics/BulletMath.h"

namespace engine {

namespace {

// Below these speeds (m/s, rad/s) for two seconds a body falls asleep.
constexpr float kLinearSleep = 0.2f;
constexpr float kAngularSleep = 0.25f;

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

}  // namespace

// A transform has one entry, shared by its body and its colliders. The entry's number is what the
// transform reports into changes_ when it moves, so it must match the position in watched_.
uint32_t PhysicsWorld::WatchTransform(Transform* t) {
  auto [it, added] = watchedIndex_.try_emplace(t, static_cast<uint32_t>(watched_.size()));
  if (added) {
    watched_.push_back({t, nullptr, {}});
    TransformWatch::Watch(*t, &changes_, it->second);
  }
  return it->second;
}

// Call this after taking the record out of the entry; while a body or collider is still there it
// does nothing. Releasing entry 1 of 4 moves entry 3 to 1, so the number is corrected in its
// records, in the index and in the watch itself. A leftover 3 in changes_ is out of range by then,
// and Sync skips it.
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

// The search includes the starting object, so a collider beside a Rigidbody belongs to that body.
// To find the body above a body, start from its object's parent.
BodyState* PhysicsWorld::FindOwner(GameObject* from) const {
  if (bodiesByObject_.empty()) return nullptr;
  for (GameObject* o = from; o; o = o->parent())
    if (auto it = bodiesByObject_.find(o); it != bodiesByObject_.end()) return it->second;
  return nullptr;
}

// The flag keeps a body in the list only once, however many of its colliders change. Sync clears
// it after all rebuilds have run.
void PhysicsWorld::QueueRebuild(BodyState& b) {
  if (b.rebuildQueued) return;
  b.rebuildQueued = true;
  rebuild_.push_back(&b);
}

// Leaves s.owner as it was, so the caller must overwrite it or destroy the record. Only losing a
// solid changes the body's shape; losing a follower needs no rebuild.
void PhysicsWorld::DetachFromOwner(ColliderState& s) {
  BodyState* old = s.owner;
  if (!old) return;
  auto solid = std::find(old->solids.begin(), old->solids.end(), &s);
  if (solid != old->solids.end()) {
    old->solids.erase(solid);
    QueueRebuild(*old);
  } else {
    std::erase(old->followers, &s);
  }
}

// Both the old and the new owner are queued when the collider is solid, since both shapes change.
// A null owner makes it a static collider or a free trigger.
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
  // Comes last because it needs the finished record: the trigger flag picks the owner's list, and
  // the watch entry is already filled in.
  Reassign(*raw, FindOwner(raw->object));
}

void PhysicsWorld::Unregister(Collider& c) {
  ColliderState* s = c.state_;
  if (!s) return;
  triggers_.Drop(s->id);
  DetachFromOwner(*s);
  // The Bullet object points at the shape, so it goes before the shape does.
  if (s->standalone) DestroyStandalone(*s);
  if (s->shape) {
    s->shape->setUserPointer(nullptr);
    // The owner's Bullet body may still use this shape until its rebuild. The graveyard keeps it
    // alive until the end of the next Sync.
    graveyard_.push_back(std::move(s->shape));
  }
  std::erase(watched_[s->watch].colliders, s);
  // Must run before SwapRemove, which destroys the record holding the watch number.
  ReleaseTransform(s->watch);
  SwapRemove(colliders_, s);
  c.state_ = nullptr;
}

void PhysicsWorld::Changed(Collider& c) {
  if (c.state_) MarkDirty(*c.state_);
}

// Keeps nested_ equal to the set of bodies that have a parent: a body enters it on gaining its
// first parent, leaves it on losing the last, and stays when it only changes parent.
void PhysicsWorld::SetParent(BodyState& b, BodyState* parent) {
  if (b.parent == parent) return;
  if (b.parent) std::erase(b.parent->children, &b);
  if (!b.parent) nested_.push_back(&b);
  if (!parent) std::erase(nested_, &b);
  b.parent = parent;
  if (parent) parent->children.push_back(&b);
  nestedOrderDirty_ = true;
}

// Takes over from b.parent what now lies nearer to b, so b's parent must be set first. With bodies
// on A and C in the chain A, B, C, a new body on B takes B's colliders from A and becomes the
// parent of C's body; the walk stops there, and C's colliders stay with C.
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
  // The body starts with the empty shape and outside the Bullet world. The rebuild queued at the
  // end gives it its real shape and adds it at the next sync.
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
  // The search starts above the object, since the new body is already in bodiesByObject_ and would
  // find itself.
  SetParent(*raw, FindOwner(o->parent()));
  Claim(*raw, o);
  ApplySettings(*raw);
  QueueRebuild(*raw);
}

void PhysicsWorld::Unregister(Rigidbody& rb) {
  BodyState* b = rb.state_;
  if (!b) return;
  BodyState* up = b->parent;
  // These loops run over copies because Reassign and SetParent erase from the very lists being
  // walked. Colliders and child bodies pass to the body above, or to none.
  for (ColliderState* s : std::vector<ColliderState*>(b->solids)) Reassign(*s, up);
  for (ColliderState* s : std::vector<ColliderState*>(b->followers)) Reassign(*s, up);
  for (BodyState* k : std::vector<BodyState*>(b->children)) SetParent(*k, up);
  SetParent(*b, nullptr);
  if (b->inWorld) RemoveBody(*b);
  // Reassigning the solids above may itself have queued this body, so the check comes after it; a
  // pointer left in rebuild_ or moved_ would dangle.
  if (b->rebuildQueued) std::erase(rebuild_, b);
  if (b->moved) std::erase(moved_, b);
  bodiesByObject_.erase(b->object);
  watched_[b->watch].body = nullptr;
  ReleaseTransform(b->watch);
  SwapRemove(bodies_, b);
  rb.state_ = nullptr;
}

}  // namespace engine
