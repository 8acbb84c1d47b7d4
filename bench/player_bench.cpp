// The headless frame of a started stage of the shipped game with the character walking and
// swinging its bat through the room (a finger held and sweeping from side to side, so it keeps
// walking and turning, its bat sweeping through whatever it passes), against the same frame with
// the character standing idle, in one run. Each frame is split into its physics part (the
// physics system's step, timed by two probe systems ordered around it) and the rest.
// The physics part is then set against raw Bullet stepping the same bodies: a hand-built
// Bullet world holding a copy of every collision object of the layer's world, driven by the
// same per-step inputs the layer got (the character's velocity and turn, the weapon trigger's
// pose), each step right after the layer's, and reading its trigger's contacts as a Bullet
// program would.
//   build/release/bench/player_bench
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionDispatch/btGhostObject.h>

#include <cmath>
#include <ctime>
#include <memory>
#include <functional>
#include <vector>

#include "engine/Assets.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/SceneLoader.h"
#include "engine/Transform.h"
#include "framework/Managers.h"
#include "game/GameLibrary.h"
#include "game/GameManager.h"
#include "physics/PhysicsWorld.h"
#include "player/PlayerController.h"

#include "BenchSupport.h"
#include "RawBulletShapes.h"
#include "SweepingFinger.h"

using namespace engine;

namespace {

double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

/// What the layer's world was given before one of its steps, for the raw world to replay.
struct StepInput {
  btVector3 velocity;
  btQuaternion turn;
  std::vector<btTransform> triggers;  // the character's trigger colliders, in world order
};

/// Runs just before the physics system's step (order -100): notes the time and whatever
/// the raw world needs from before the step.
class BeforePhysics : public EngineSystem {
 public:
  int order() const override { return -101; }
  void OnFixedStep(float) override {
    if (note) note();
    mark = ThreadSeconds();
  }
  std::function<void()> note;
  double mark = 0;
};
/// Runs just after it.
class AfterPhysics : public EngineSystem {
 public:
  int order() const override { return -99; }
  void OnFixedStep(float) override { mark = ThreadSeconds(); }
  double mark = 0;
};

/// The shipped game scene with stage 0 built and started: the character free to walk.
struct StartedStage {
  explicit StartedStage(bool walking) {
    smashroom::RegisterGameTypes();
    Assets::SetRoot(SMASHROOM_SOURCE_DATA_DIR);
    if (walking) eng.SetInputSource(std::make_unique<benchrig::SweepingFinger>());
    ok = LoadScene("Game");
    eng.RunFrames(62);
    GameManager& game = Managers::Game();
    game.StageStart();
    for (int i = 0; i < 600 && !game.isStageStart(); ++i) eng.RunFrame();
    player = game.player.Get();
    ok = ok && game.isStageStart() && player;
    physics = &eng.System<PhysicsWorld>();
    before = &eng.System<BeforePhysics>();
    after = &eng.System<AfterPhysics>();
    eng.RunFrames(120);  // warm: pools, lists and the walk under way
  }

  Engine eng{EngineSettings{.headless = true, .seed = 1, .targetFrameRate = 60}};
  bool ok = false;
  PlayerController* player = nullptr;
  PhysicsWorld* physics = nullptr;
  BeforePhysics* before = nullptr;
  AfterPhysics* after = nullptr;
};

btRigidBody* BodyOf(PhysicsWorld& w, PlayerController* p) {
  btVector3 at(p->transform()->position().x, p->transform()->position().y, p->transform()->position().z);
  btRigidBody* best = nullptr;
  float nearest = 1e9f;
  auto& objects = w.bullet().getCollisionObjectArray();
  for (int i = 0; i < objects.size(); ++i)
    if (btRigidBody* rb = btRigidBody::upcast(objects[i]); rb && rb->getInvMass() > 0) {
      float d = (rb->getWorldTransform().getOrigin() - at).length();
      if (d < nearest) nearest = d, best = rb;
    }
  return best;
}

/// True for a trigger collider carried by the character's body.
bool IsPlayerTrigger(const btCollisionObject* o, const btRigidBody* player) {
  BulletObjectInfo info = InfoOf(o);
  return player && info.trigger && info.owner && info.owner->body.get() == player;
}

/// A copy of every collision object of the layer's Bullet world (same shapes, poses, masses,
/// damping, sleep and continuous-collision settings, filters), stepped by hand.
struct RawWorld {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  btGhostPairCallback ghostPairs;
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btCollisionObject>> objects;
  std::vector<btGhostObject*> ghosts;
  /// The character's triggers, in world order, as Triggers() lists the layer's.
  std::vector<btGhostObject*> playerGhosts;
  btRigidBody* player = nullptr;
  int contacts = 0;
  btVector3 lastVelocity_{0, 0, 0};
  btQuaternion lastTurn_ = btQuaternion::getIdentity();

  RawWorld(btDiscreteDynamicsWorld& layer, const btRigidBody* layerPlayer) {
    world.setGravity(layer.getGravity());
    world.setForceUpdateAllAabbs(false);
    broadphase.getOverlappingPairCache()->setInternalGhostPairCallback(&ghostPairs);
    auto& src = layer.getCollisionObjectArray();
    for (int i = 0; i < src.size(); ++i) {
      const btCollisionObject* o = src[i];
      shapes.push_back(benchrig::CloneShape(o->getCollisionShape(), shapes));
      btCollisionShape* shape = shapes.back().get();
      int group = o->getBroadphaseHandle()->m_collisionFilterGroup;
      int mask = o->getBroadphaseHandle()->m_collisionFilterMask;
      if (const btRigidBody* rb = btRigidBody::upcast(o)) {
        float mass = rb->getInvMass() > 0 ? 1 / rb->getInvMass() : 0;
        btVector3 inv = rb->getInvInertiaDiagLocal();
        btVector3 inertia(inv.x() > 0 ? 1 / inv.x() : 0, inv.y() > 0 ? 1 / inv.y() : 0, inv.z() > 0 ? 1 / inv.z() : 0);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        info.m_startWorldTransform = rb->getWorldTransform();
        auto body = std::make_unique<btRigidBody>(info);
        body->setDamping(rb->getLinearDamping(), rb->getAngularDamping());
        body->setSleepingThresholds(rb->getLinearSleepingThreshold(), rb->getAngularSleepingThreshold());
        body->setCcdMotionThreshold(rb->getCcdMotionThreshold());
        body->setCcdSweptSphereRadius(rb->getCcdSweptSphereRadius());
        body->setFriction(rb->getFriction());
        body->setRestitution(rb->getRestitution());
        body->setAngularFactor(rb->getAngularFactor());
        body->setLinearFactor(rb->getLinearFactor());
        body->setCollisionFlags(rb->getCollisionFlags());
        body->setLinearVelocity(rb->getLinearVelocity());
        body->setActivationState(rb->getActivationState());
        world.addRigidBody(body.get(), group, mask);
        if (rb == layerPlayer) player = body.get();
        objects.push_back(std::move(body));
        continue;
      }
      bool trigger = o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE;
      std::unique_ptr<btCollisionObject> copy =
          trigger ? std::make_unique<btGhostObject>() : std::make_unique<btCollisionObject>();
      copy->setCollisionShape(shape);
      copy->setWorldTransform(o->getWorldTransform());
      copy->setCollisionFlags(o->getCollisionFlags());
      copy->setActivationState(o->getActivationState());
      world.addCollisionObject(copy.get(), group, mask);
      if (trigger) ghosts.push_back(static_cast<btGhostObject*>(copy.get()));
      if (trigger && IsPlayerTrigger(o, layerPlayer)) playerGhosts.push_back(ghosts.back());
      objects.push_back(std::move(copy));
    }
  }

  ~RawWorld() {
    for (auto& o : objects) world.removeCollisionObject(o.get());
    broadphase.getOverlappingPairCache()->setInternalGhostPairCallback(nullptr);
  }

  /// One step with the inputs the layer had: the character's velocity and turn, then the
  /// weapon trigger where the hand's swing put it; then the trigger's real contacts.
  void Step(const StepInput& in) {
    // As a program would: the character's body is touched only when the steering changed it.
    if (player && (in.velocity != lastVelocity_ || in.turn != lastTurn_)) {
      btTransform t = player->getWorldTransform();
      t.setRotation(in.turn);
      player->setWorldTransform(t);
      player->setLinearVelocity(in.velocity);
      player->activate();
      lastVelocity_ = in.velocity;
      lastTurn_ = in.turn;
    }
    for (std::size_t i = 0; i < playerGhosts.size() && i < in.triggers.size(); ++i) {
      playerGhosts[i]->setWorldTransform(in.triggers[i]);
      world.updateSingleAabb(playerGhosts[i]);
    }
    world.stepSimulation(0.02f, 0);
    btManifoldArray manifolds;
    for (btGhostObject* g : ghosts)
      for (int i = 0; i < g->getNumOverlappingObjects(); ++i) {
        btCollisionObject* other = g->getOverlappingObject(i);
        btBroadphasePair* pair = world.getPairCache()->findPair(g->getBroadphaseHandle(), other->getBroadphaseHandle());
        if (!pair) continue;
        manifolds.clear();
        if (pair->m_algorithm) pair->m_algorithm->getAllContactManifolds(manifolds);
        for (int m = 0; m < manifolds.size(); ++m)
          for (int p = 0; p < manifolds[m]->getNumContacts(); ++p)
            if (manifolds[m]->getContactPoint(p).getDistance() <= 0) ++contacts;
      }
  }
};

/// The character's own triggers (its weapon's) in world order: they live as long as the
/// character, unlike those of the objects it breaks.
std::vector<const btCollisionObject*> Triggers(PhysicsWorld& w, const btRigidBody* player) {
  std::vector<const btCollisionObject*> out;
  auto& objects = w.bullet().getCollisionObjectArray();
  for (int i = 0; i < objects.size(); ++i)
    if ((objects[i]->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) &&
        IsPlayerTrigger(objects[i], player))
      out.push_back(objects[i]);
  return out;
}

void Frame(benchmark::State& state, bool walking) {
  StartedStage stage(walking);
  if (!stage.ok) return state.SkipWithError("the shipped Game scene did not start its stage");
  btRigidBody* body = BodyOf(*stage.physics, stage.player);
  RawWorld raw(stage.physics->bullet(), body);
  std::vector<const btCollisionObject*> triggers = Triggers(*stage.physics, body);
  double rawSeconds = 0;
  uint64_t rawSteps = 0;
  btVector3 velocityBefore(0, 0, 0);
  stage.before->note = [&] { velocityBefore = body->getLinearVelocity(); };
  double physics = 0, total = 0;
  uint64_t frames = 0;
  float walked = 0;
  Vec3 last = stage.player->transform()->position();
  for (auto _ : state) {
    const uint64_t stepsBefore = stage.eng.time().fixedStepCount;
    double start = ThreadSeconds();
    stage.eng.RunFrame();
    double spent = ThreadSeconds() - start;
    if (stage.eng.time().fixedStepCount != stepsBefore) {
      physics += stage.after->mark - stage.before->mark;
      // What the steering and the hand gave the layer for this step: the velocity as it went
      // in, the turn and the trigger's pose as the step's sync placed them.
      StepInput in;
      in.velocity = velocityBefore;
      in.turn = body->getWorldTransform().getRotation();
      for (const btCollisionObject* t : triggers) in.triggers.push_back(t->getWorldTransform());
      // The raw world takes the same step right away: both sides take turns frame by frame,
      // so that a busy moment on the machine weighs on both alike.
      double rawStart = ThreadSeconds();
      raw.Step(in);
      rawSeconds += ThreadSeconds() - rawStart;
      ++rawSteps;
    }
    total += spent;
    ++frames;
    Vec3 now = stage.player->transform()->position();
    walked += glm::length(now - last);
    last = now;
    state.SetIterationTime(spent);
  }
  double n = static_cast<double>(frames);
  state.counters["frame_us"] = 1e6 * total / n;
  state.counters["physics_us"] = 1e6 * physics / n;
  state.counters["outside_us"] = 1e6 * (total - physics) / n;
  if (rawSteps > 0) {
    state.counters["step_us"] = 1e6 * physics / static_cast<double>(rawSteps);
    state.counters["raw_step_us"] = 1e6 * rawSeconds / static_cast<double>(rawSteps);
    state.counters["layer/raw"] = rawSeconds > 0 ? physics / rawSeconds : 0;
  }
  state.counters["m_per_s"] = walked / (n / 60.0);
  state.counters["bodies"] = stage.physics->bodyCount();
  state.counters["colliders"] = stage.physics->colliderCount();
}

void BM_StageFrame_Walking(benchmark::State& state) { Frame(state, true); }
void BM_StageFrame_Idle(benchmark::State& state) { Frame(state, false); }
BENCHMARK(BM_StageFrame_Walking)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(3000);
BENCHMARK(BM_StageFrame_Idle)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(3000);

}  // namespace

int main(int argc, char** argv) {
  return benchsupport::Run(argc, argv, {{"walking vs idle frame", "BM_StageFrame_Walking", "BM_StageFrame_Idle"}});
}
