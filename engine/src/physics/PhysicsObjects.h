#pragma once
// The physics world's record of each registered collider and body. Scene components
// point at their record; the records own the Bullet objects.
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <new>
#include <vector>

#include "engine/Collider.h"
#include "engine/Math.h"
#include "engine/Object.h"

namespace engine {

class GameObject;
class PhysicsWorld;
class Rigidbody;
class Transform;
struct BodyState;

/// Tags in btCollisionObject::getUserIndex() telling what the user pointer is.
enum : int { kStandaloneTag = 1, kBodyTag = 2 };

struct ColliderState {
  Collider* collider = nullptr;
  ObjectId id;
  GameObject* object = nullptr;
  Transform* transform = nullptr;
  PhysicsWorld* world = nullptr;
  /// The body owning this collider, or null for a static collider.
  BodyState* owner = nullptr;
  bool trigger = false;
  int layer = 0;

  /// Built for `geometry` at `scale`; its user pointer is this record.
  std::unique_ptr<btConvexShape> shape;
  ColliderGeometry geometry;
  Vec3 center{0, 0, 0};
  Vec3 scale{1, 1, 1};
  float minHalfExtent = 0.5f;
  float boundingRadius = 0.5f;
  float volume = 1;

  /// Static colliders and triggers are objects of their own; a solid collider of a body
  /// is a child of the body's shape instead.
  std::unique_ptr<btCollisionObject> standalone;
  bool inWorld = false;
  /// Pose relative to the owner's frame (its object's position and rotation), for solids.
  btTransform localInBody = btTransform::getIdentity();
  /// Trigger sweeps run from here (the pose at the last step) to the current pose.
  btTransform sweepFrom = btTransform::getIdentity();
  bool sweepQueued = false;
  /// The world's step count when the standalone object was put into the world: moves
  /// before the next step are a placement, not a swing.
  uint64_t placedAtStep = 0;
  /// Its transform's parentVersion() when last synced.
  uint64_t parentSeen = 0;

  std::size_t index = 0;  // in PhysicsWorld::colliders_
  uint32_t watch = 0;     // its transform's entry in PhysicsWorld::watched_
  /// The transform's version when last pushed into Bullet (or written by the world).
  uint64_t synced = 0;
  /// Shape, centre, trigger flag, layer or owner changed: rebuilt at the next sync.
  bool dirty = true;
};

/// Storage for a world's Bullet bodies, in blocks: Bullet walks every body each step,
/// sleeping ones too, and bodies side by side cost fewer cache and TLB misses than bodies
/// spread over the heap between the scene objects made with them.
class BodyPool {
 public:
  BodyPool() = default;
  BodyPool(const BodyPool&) = delete;
  BodyPool& operator=(const BodyPool&) = delete;

  btRigidBody* Make(const btRigidBody::btRigidBodyConstructionInfo& info) {
    if (free_.empty()) {
      blocks_.push_back(std::make_unique<Slot[]>(kBlock));
      for (int i = kBlock - 1; i >= 0; --i) free_.push_back(&blocks_.back()[i]);
    }
    Slot* slot = free_.back();
    free_.pop_back();
    return new (slot->bytes) btRigidBody(info);
  }
  void Free(btRigidBody* body) {
    body->~btRigidBody();
    free_.push_back(reinterpret_cast<Slot*>(body));
  }

  struct Delete {
    BodyPool* pool = nullptr;
    void operator()(btRigidBody* body) const { pool->Free(body); }
  };

 private:
  static constexpr int kBlock = 256;
  struct alignas(16) Slot {
    unsigned char bytes[sizeof(btRigidBody)];
  };
  std::vector<std::unique_ptr<Slot[]>> blocks_;
  std::vector<Slot*> free_;
};

/// Motion callbacks of one body: Bullet reads a kinematic body's target pose here and
/// reports each step which bodies are awake.
class BodyMotion : public btMotionState {
 public:
  BodyMotion(BodyState* state, std::vector<BodyState*>* moved) : state_(state), moved_(moved) {}
  void getWorldTransform(btTransform& t) const override;
  void setWorldTransform(const btTransform&) override;

 private:
  BodyState* state_;
  std::vector<BodyState*>* moved_;
};

struct BodyState {
  Rigidbody* rb = nullptr;
  ObjectId id;
  GameObject* object = nullptr;
  Transform* transform = nullptr;
  PhysicsWorld* world = nullptr;

  std::unique_ptr<BodyMotion> motion;
  std::unique_ptr<btRigidBody, BodyPool::Delete> body;
  std::unique_ptr<btCompoundShape> compound;
  /// Solid colliders (in the body's shape) and trigger colliders (following it).
  std::vector<ColliderState*> solids;
  std::vector<ColliderState*> followers;
  /// The nearest body above this one in the hierarchy, and the bodies right below it.
  BodyState* parent = nullptr;
  std::vector<BodyState*> children;

  /// Centre of mass in the object's frame (position and rotation, no scale).
  Vec3 com{0, 0, 0};
  /// The pose Bullet reads for a kinematic body: its transform's, set before each step.
  btTransform target = btTransform::getIdentity();
  bool kinematic = false;
  bool inWorld = false;
  bool rebuildQueued = false;
  bool moved = false;  // awake in the last step
  float minHalfExtent = 0;
  /// Radius around the body's frame reaching every point of its shape.
  float boundingRadius = 0;
  /// As for ColliderState: placement before the first step, re-parenting seen.
  uint64_t registeredAtStep = 0;
  uint64_t parentSeen = 0;

  std::size_t index = 0;
  uint32_t watch = 0;
  uint64_t synced = 0;
};

inline void BodyMotion::getWorldTransform(btTransform& t) const { t = state_->target; }
inline void BodyMotion::setWorldTransform(const btTransform&) {
  // Bullet calls this for every body each step; only awake ones have moved.
  if (!state_->moved && state_->body && state_->body->getActivationState() != ISLAND_SLEEPING) {
    state_->moved = true;
    moved_->push_back(state_);
  }
}

/// A transform carrying records of the world. It reports its first change after each
/// look, so a sync visits what changed instead of reading every resting object.
struct WatchedTransform {
  Transform* transform = nullptr;
  BodyState* body = nullptr;
  std::vector<ColliderState*> colliders;
};

/// What a Bullet object of the physics world stands for, read from its user pointer.
struct BulletObjectInfo {
  const BodyState* owner = nullptr;
  bool trigger = false;
  bool dynamic = false;
  bool known = false;
};

inline BulletObjectInfo InfoOf(const btCollisionObject* o) {
  BulletObjectInfo i;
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

}  // namespace engine
