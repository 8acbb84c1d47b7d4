// Smashing at its heaviest: 30 breakables of the shipped data, standing in a themed room, all
// break in the same frame and burst into about 300 flying pieces.
//   BurstFrame/headless - the headless game frame while the pieces fly (physics, fades, dust
//                         effects, the game's components), against raw Bullet stepping the same
//                         bodies, copied from the layer's world right after the burst, for as
//                         many steps as the game took (counters game_ms_step, raw_ms_step,
//                         game/raw, and outside_ms_frame: what a frame costs beyond raw physics)
//   RenderedFrame/rest, RenderedFrame/burst - the frame drawn at 540 x 960 on whatever GL the
//                         machine has (Mesa's software renderer on the build machines), the room
//                         at rest against the same room with the pieces in the air
// Each cycle is: burst, measure, put everything back together (SetOriginal, Init), settle.
//   build/release/bench/smash_bench [--benchmark_repetitions=5]
//   LP_NUM_THREADS=2 taskset -c 0,1 build/release/bench/smash_bench   (a 2-core machine)
// Without a display, set SDL_VIDEODRIVER=offscreen for the drawn frames.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>
#include <sys/resource.h>

#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "RawBulletShapes.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Light.h"
#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/Rigidbody.h"
#include "engine/Transform.h"
#include "engine/Window.h"
#include "framework/Managers.h"
#include "framework/ResourceManager.h"
#include "game/GameLibrary.h"
#include "game/GameManager.h"
#include "physics/PhysicsWorld.h"
#include "world/BrokenObject.h"
#include "world/BrokenParts.h"
#include "world/Floor.h"
#include "world/Wall.h"

using namespace engine;

namespace {

std::unique_ptr<Window> gWindow;

constexpr int kProps = 30;
// A mix of the shipped props that bursts into about 300 pieces.
const char* const kMix[] = {"Bookshelf", "Chair", "Box_Crate", "Plant", "Chair", "Table"};
constexpr int kFlightFrames = 60;  // measured after each burst: the pieces fly, fall and pile up
constexpr int kSettleFrames = 30;

double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// The engine, the hub with the shipped data, a themed room and the props on a grid.
struct SmashScene {
  std::unique_ptr<Engine> eng;
  std::vector<BrokenObject*> props;
  std::vector<Vec3> spots;

  explicit SmashScene(bool rendered) {
    EngineSettings s;
    s.headless = !rendered;
    s.unpaced = rendered;
    s.targetFrameRate = 0;
    s.seed = 7;
    eng = std::make_unique<Engine>(s);
    if (rendered) eng->System<Renderer>();
    smashroom::RegisterGameTypes();
    GameObject* cam = CreateObject("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform()->SetPosition({0, 13, -11});
    cam->transform()->SetEulerAngles({48, 0, 0});
    cam->AddComponent<Camera>()->fieldOfView = 48;
    GameObject* sun = CreateObject("Directional Light");
    sun->transform()->SetEulerAngles({55, -35, 0});
    sun->AddComponent<Light>();

    Managers::Game().currentMapColor = Define::MapColor::Blue;
    Managers::Game().objMakeGray = true;
    Room();
    for (int i = 0; i < kProps; ++i) {
      GameObject* go = Managers::Resource().Instantiate(kMix[i % std::size(kMix)]);
      spots.push_back({-4.0f + 1.6f * static_cast<float>(i % 6), 0, -3.5f + 1.8f * static_cast<float>(i / 6)});
      go->transform()->SetPosition(spots.back());
      props.push_back(go->GetComponent<BrokenObject>());
      props.back()->Init();
    }
    eng->RunFrames(60);
  }

  void Room() {
    struct Piece {
      const char* name;
      Vec3 pos, scale;
    };
    const Piece room[] = {{"Ground", {0, -0.1f, 0}, {10.6f, 0.2f, 10.6f}},
                          {"Wall", {0, 1.5f, 5.15f}, {10.6f, 3, 0.3f}},
                          {"Wall", {-5.15f, 1.5f, 0}, {0.3f, 3, 10.6f}},
                          {"Wall", {5.15f, 1.5f, 0}, {0.3f, 3, 10.6f}}};
    for (const Piece& p : room) {
      GameObject* go = Managers::Resource().Instantiate(p.name);
      go->transform()->SetPosition(p.pos);
      go->transform()->SetLocalScale(p.scale);
      if (auto* f = go->GetComponent<Floor>()) f->Init();
      if (auto* w = go->GetComponent<Wall>()) w->Init();
    }
  }

  void Burst() {
    for (BrokenObject* b : props) b->BreakObject();
  }
  void Restore() {
    for (std::size_t i = 0; i < props.size(); ++i) {
      props[i]->SetOriginal();
      props[i]->transform()->SetPositionAndRotation(spots[i], QuatIdentity());
      props[i]->Init();
    }
    eng->RunFrames(kSettleFrames);
  }
  int Flying() const {
    int n = 0;
    for (BrokenObject* b : props)
      for (BrokenParts* p : b->gameObject()->GetComponentsInChildren<BrokenParts>())
        n += p->rigid && !p->rigid->isKinematic();
    return n;
  }
};

// A raw Bullet world holding copies of the layer's world as it is now: every dynamic body
// (shapes, masses, poses, velocities and the body settings the layer gave them), the
// kinematic bodies and the solid static colliders, with the layer's collision groups.
struct RawCopy {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btCollisionObject>> objects;

  explicit RawCopy(btDiscreteDynamicsWorld& layer) {
    world.setGravity(layer.getGravity());
    world.setForceUpdateAllAabbs(false);
    btCollisionObjectArray& all = layer.getCollisionObjectArray();
    for (int i = 0; i < all.size(); ++i) {
      const btCollisionObject* o = all[i];
      const btBroadphaseProxy* proxy = o->getBroadphaseHandle();
      if (!proxy || !o->getCollisionShape() || (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE))
        continue;
      const btRigidBody* src = btRigidBody::upcast(o);
      shapes.push_back(benchrig::CloneShape(o->getCollisionShape(), shapes));
      btCollisionShape* shape = shapes.back().get();
      if (src && src->isKinematicObject()) {
        // Kinematic bodies (what is left of each broken object) stay where they are.
        btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, shape);
        info.m_startWorldTransform = src->getWorldTransform();
        auto body = std::make_unique<btRigidBody>(info);
        body->setCollisionFlags(src->getCollisionFlags());
        body->setActivationState(src->getActivationState());
        world.addRigidBody(body.get(), proxy->m_collisionFilterGroup, proxy->m_collisionFilterMask);
        objects.push_back(std::move(body));
        continue;
      }
      if (!src || src->isStaticObject()) {
        auto copy = std::make_unique<btCollisionObject>();
        copy->setCollisionShape(shape);
        copy->setWorldTransform(o->getWorldTransform());
        copy->setCollisionFlags(o->getCollisionFlags());
        copy->setActivationState(o->getActivationState());
        world.addCollisionObject(copy.get(), proxy->m_collisionFilterGroup, proxy->m_collisionFilterMask);
        objects.push_back(std::move(copy));
        continue;
      }
      const float mass = 1.0f / src->getInvMass();
      btVector3 inertia(0, 0, 0);
      shape->calculateLocalInertia(mass, inertia);
      btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
      info.m_startWorldTransform = src->getWorldTransform();
      auto body = std::make_unique<btRigidBody>(info);
      body->setLinearVelocity(src->getLinearVelocity());
      body->setAngularVelocity(src->getAngularVelocity());
      body->setDamping(src->getLinearDamping(), src->getAngularDamping());
      body->setFriction(src->getFriction());
      body->setRestitution(src->getRestitution());
      body->setLinearFactor(src->getLinearFactor());
      body->setAngularFactor(src->getAngularFactor());
      body->setSleepingThresholds(src->getLinearSleepingThreshold(), src->getAngularSleepingThreshold());
      body->setCcdMotionThreshold(src->getCcdMotionThreshold());
      body->setCcdSweptSphereRadius(src->getCcdSweptSphereRadius());
      body->setActivationState(src->getActivationState());
      world.addRigidBody(body.get(), proxy->m_collisionFilterGroup, proxy->m_collisionFilterMask);
      objects.push_back(std::move(body));
    }
  }
  ~RawCopy() {
    for (auto& o : objects) world.removeCollisionObject(o.get());
  }
};

// The game's frames and the raw world's steps take turns frame by frame: after each game
// frame the raw world takes as many steps as that frame did, so that a busy moment on the
// machine weighs on both alike.
void BM_BurstFrame(benchmark::State& state) {
  SmashScene scene(false);
  PhysicsWorld& physics = scene.eng->System<PhysicsWorld>();
  double gameSeconds = 0, rawSeconds = 0;
  uint64_t steps = 0, frames = 0;
  int flying = 0;
  for (auto _ : state) {
    scene.Burst();
    scene.eng->RunFrames(2);  // the pieces leave: the layer's world now holds them in flight
    flying = scene.Flying();
    RawCopy raw(physics.bullet());
    double game = 0;
    for (int f = 0; f < kFlightFrames; ++f) {
      const uint64_t before = scene.eng->time().fixedStepCount;
      double t0 = ThreadSeconds();
      scene.eng->RunFrame();
      game += ThreadSeconds() - t0;
      const uint64_t taken = scene.eng->time().fixedStepCount - before;
      t0 = ThreadSeconds();
      for (uint64_t i = 0; i < taken; ++i) raw.world.stepSimulation(0.02f, 0);
      rawSeconds += ThreadSeconds() - t0;
      steps += taken;
    }
    gameSeconds += game;
    frames += kFlightFrames;
    state.SetIterationTime(game / kFlightFrames);
    scene.Restore();
  }
  const double gameStep = gameSeconds / static_cast<double>(steps);
  const double rawStep = rawSeconds / static_cast<double>(steps);
  state.counters["pieces"] = flying;
  state.counters["game_ms_step"] = gameStep * 1e3;
  state.counters["raw_ms_step"] = rawStep * 1e3;
  state.counters["game/raw"] = gameStep / rawStep;
  state.counters["outside_ms_frame"] = (gameSeconds - rawSeconds) / static_cast<double>(frames) * 1e3;
}
BENCHMARK(BM_BurstFrame)->Name("BurstFrame/headless")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

double ProcessCpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

// One drawn frame, waited for by reading a pixel back (the driver works behind the calls).
double DrawnFrame(SmashScene& scene) {
  timespec a{}, b{};
  clock_gettime(CLOCK_MONOTONIC, &a);
  scene.eng->RunFrame();
  benchmark::DoNotOptimize(scene.eng->System<Renderer>().ReadPixels(1, 1));
  gWindow->SwapBuffers();
  clock_gettime(CLOCK_MONOTONIC, &b);
  return static_cast<double>(b.tv_sec - a.tv_sec) + 1e-9 * static_cast<double>(b.tv_nsec - a.tv_nsec);
}

void RenderedFrames(benchmark::State& state, bool burst) {
  if (!gWindow) return state.SkipWithError("no GL context");
  SmashScene scene(true);
  for (int i = 0; i < 40; ++i) DrawnFrame(scene);  // GL objects built, shadows settled
  double cpu = 0;
  int64_t measured = 0;
  int inCycle = 0;
  for (auto _ : state) {
    // Burst frames: the 4th to the 33rd after each burst, while the pieces are in the air.
    if (burst && inCycle == 0) {
      scene.Restore();
      scene.Burst();
      for (int i = 0; i < 3; ++i) DrawnFrame(scene);
    }
    const double c0 = ProcessCpuSeconds();
    state.SetIterationTime(DrawnFrame(scene));
    cpu += ProcessCpuSeconds() - c0;
    ++measured;
    inCycle = (inCycle + 1) % 30;
  }
  state.counters["cpuMsPerFrame"] = cpu * 1000.0 / static_cast<double>(std::max<int64_t>(measured, 1));
  state.counters["meshes"] = scene.eng->System<Renderer>().stats().meshesDrawn;
  state.counters["particles"] = scene.eng->System<Renderer>().stats().particlesDrawn;
}
void BM_RenderedRest(benchmark::State& state) { RenderedFrames(state, false); }
void BM_RenderedBurst(benchmark::State& state) { RenderedFrames(state, true); }
BENCHMARK(BM_RenderedRest)->Name("RenderedFrame/rest")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(120);
BENCHMARK(BM_RenderedBurst)->Name("RenderedFrame/burst")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(120);

}  // namespace

int main(int argc, char** argv) {
  Log::SetConsoleEnabled(false);
  WindowSettings ws;
  ws.vsync = false;
  ws.resizable = false;
  gWindow = Window::Open(ws);
  benchmark::Initialize(&argc, argv);
  benchsupport::RatioReporter reporter({{"rendered frame, pieces in the air against the room at rest",
                                         "RenderedFrame/burst", "RenderedFrame/rest"}});
  benchmark::RunSpecifiedBenchmarks(&reporter);
  gWindow.reset();
  return 0;
}
