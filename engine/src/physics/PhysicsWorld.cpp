#include "physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "core/TransformWatch.h"
#include "engine/Collider.h"
#include "engine/Rigidbody.h"
#include "engine/Transform.h"
#include "physics/BulletMath.h"
#include "physics/LayerTable.h"
#include "physics/ShapeFactory.h"

namespace engine {

namespace {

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
    BulletObjectInfo a = InfoOf(o0);
    BulletObjectInfo b = InfoOf(o1);
    if (!a.known || !b.known) return true;
    if (a.owner && a.owner == b.owner) return false;  // a body never meets its own colliders
    if (a.trigger || b.trigger) return a.owner || b.owner;
    return a.dynamic || b.dynamic;
  }
};

// Bullet works out an interpolated pose for every awake body after each step and hands it to
// the body's motion state. This layer's motion states only note which bodies moved (their
// poses are read from the bodies when written back), so the interpolation is skipped.
class LayerDynamicsWorld : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
  void synchronizeMotionStates() override {
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
      btRigidBody* body = m_nonStaticRigidBodies[i];
      if (body->isActive() && body->getMotionState() && !body->isStaticOrKinematicObject())
        body->getMotionState()->setWorldTransform(body->getWorldTransform());
    }
  }
};

}  // namespace

PhysicsWorld::PhysicsWorld() {
  config_ = std::make_unique<btDefaultCollisionConfiguration>();
  dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
  broadphase_ = std::make_unique<btDbvtBroadphase>();
  solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
  world_ = std::make_unique<LayerDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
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

}  // namespace engine
