#pragma once
#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionDispatch/btGhostObject.h>

#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/Engine.h"
#include "engine/Physics.h"
#include "physics/PhysicsObjects.h"
#include "physics/TriggerPairs.h"

namespace engine {

class Collider;
class LayerTable;
class Rigidbody;

/// The current engine's Bullet world and the bridge between it and the scene: it keeps
/// a record per enabled collider and body, pushes transforms moved by code into Bullet
/// before each step and queries, steps Bullet once per fixed step, writes the dynamic
/// bodies' poses back and delivers the trigger callbacks.
class PhysicsWorld : public EngineSystem {
 public:
  PhysicsWorld();
  ~PhysicsWorld() override;

  /// The current engine's world, made on first use; null without an engine.
  static PhysicsWorld* Current();

  int order() const override { return -100; }
  void OnFixedStep(float dt) override;

  void Register(Collider& c);
  void Unregister(Collider& c);
  /// Shape, centre or trigger flag changed.
  void Changed(Collider& c);
  void Register(Rigidbody& rb);
  void Unregister(Rigidbody& rb);
  /// Mass, drag, gravity, constraints or the kinematic flag changed.
  void ApplySettings(BodyState& b);

  /// Pushes every change made by code since the last call into Bullet.
  void Sync();
  /// Moves `t` to a pose as a jump: what it carries arrives there without sweeping the
  /// way or deriving a velocity from it. Moves made before it are pushed first, as moves.
  void Teleport(Transform& t, const Vec3& position, const Quat& rotation);

  std::optional<RaycastHit> Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, uint32_t mask,
                                    bool hitTriggers);
  std::optional<RaycastHit> BoxCast(const Vec3& center, const Vec3& halfExtents, const Vec3& direction,
                                    const Quat& orientation, float maxDistance, uint32_t mask, bool hitTriggers);

  Vec3 gravity() const { return gravity_; }
  /// Seconds per physics step (the engine's fixed step).
  float stepLength() const { return dampingDt_; }
  void SetGravity(const Vec3& g);

  // For tests, benchmarks and the debug overlay.
  int bodyCount() const { return static_cast<int>(bodies_.size()); }
  int colliderCount() const { return static_cast<int>(colliders_.size()); }
  int awakeBodyCount() const;
  std::size_t triggerPairCount() const { return triggers_.size(); }
  btDiscreteDynamicsWorld& bullet() { return *world_; }

  /// The collider a Bullet object (and child index of a compound shape) stands for.
  static ColliderState* ColliderOf(const btCollisionObject* o, int childIndex);

 private:
  // Registration helpers.
  BodyState* FindOwner(GameObject* from) const;
  void Reassign(ColliderState& s, BodyState* owner);
  /// Takes `s` off its owner's lists (the owner's shape is rebuilt if it was solid).
  void DetachFromOwner(ColliderState& s);
  void SetParent(BodyState& b, BodyState* parent);
  void Claim(BodyState& b, GameObject* o);
  void QueueRebuild(BodyState& b);
  void MarkDirty(ColliderState& s) {
    s.dirty = true;
    changes_.push_back(s.watch);
  }
  /// The entry of `t` in watched_, made (and watched) on first use.
  uint32_t WatchTransform(Transform* t);
  /// Drops the entry once no record is left on it.
  void ReleaseTransform(uint32_t index);

  // Sync helpers.
  void SyncLayers();
  void SyncCollider(ColliderState& s, bool moved, bool dirty);
  void SyncBody(BodyState& b);
  void RebuildShape(ColliderState& s, const Vec3& scale);
  void CreateStandalone(ColliderState& s);
  void DestroyStandalone(ColliderState& s);
  void PlaceStandalone(ColliderState& s);
  void RebuildBody(BodyState& b);
  void AddBody(BodyState& b);
  void RemoveBody(BodyState& b);
  uint32_t GroupOf(const ColliderState& s) const;
  uint32_t MaskOf(const ColliderState& s) const;
  btTransform ColliderPose(const ColliderState& s) const;
  /// True when a move is a placement rather than motion: during Teleport, before the
  /// first step since it entered the world, or after re-parenting (noted in parentSeen).
  bool Placed(uint64_t enteredAtStep, uint64_t& parentSeen, const Transform& t) const;
  /// True when `travel` metres in one step is faster than anything simulated moves.
  bool IsJump(float travel) const;
  void WakeAround(const btCollisionObject& o);

  // Step helpers.
  void UpdateDamping(float dt);
  void WriteBack();
  void WriteBody(BodyState& b);
  void CollectTriggers();
  void SweepTrigger(ColliderState& s);
  float DampingFor(float drag) const;
  float WorldReach(const Vec3& origin, float radius) const;
  btTransform BodyFrame(const BodyState& b) const;

  std::unique_ptr<btDefaultCollisionConfiguration> config_;
  std::unique_ptr<btCollisionDispatcher> dispatcher_;
  std::unique_ptr<btDbvtBroadphase> broadphase_;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
  std::unique_ptr<btDiscreteDynamicsWorld> world_;
  std::unique_ptr<btOverlapFilterCallback> filter_;
  std::unique_ptr<btGhostPairCallback> ghostCallback_;
  btEmptyShape emptyShape_;

  LayerTable* layers_ = nullptr;
  uint64_t layerTableRevision_ = 0;
  uint64_t objectLayerRevision_ = 0;
  Vec3 gravity_{0, -9.81f, 0};
  float dampingDt_ = 0.02f;
  uint64_t stepCount_ = 0;
  bool teleporting_ = false;

  BodyPool bodyPool_;  // before the records, so that it outlives their bodies
  std::vector<std::unique_ptr<ColliderState>> colliders_;
  std::vector<std::unique_ptr<BodyState>> bodies_;
  std::unordered_map<const GameObject*, BodyState*> bodiesByObject_;
  std::vector<WatchedTransform> watched_;
  std::unordered_map<const Transform*, uint32_t> watchedIndex_;
  // Entries whose transform changed or whose records were marked dirty since the last
  // sync; an entry may appear more than once, or after its release (then skipped).
  std::vector<uint32_t> changes_;
  std::vector<BodyState*> rebuild_;
  std::vector<BodyState*> moved_;
  std::vector<BodyState*> nested_;
  bool nestedOrderDirty_ = false;
  std::vector<ColliderState*> ghosts_;
  std::vector<ColliderState*> sweeps_;
  // Standalone objects woken because code moved them; they sleep again after the step.
  std::vector<ObjectId> woken_;
  // Shapes a body's compound may still point at until the body is rebuilt.
  std::vector<std::unique_ptr<btConvexShape>> graveyard_;
  TriggerPairs triggers_;
  // Scratch lists of the trigger pass, kept so that a step allocates nothing.
  btManifoldArray manifolds_;
  std::vector<ColliderState*> sweepHits_;
};

}  // namespace engine
