// One physics step of the engine layer (Rigidbody + BoxCollider components in an engine's
// world, stepped by the physics system's OnFixedStep as the frame calls it: sync, Bullet
// step, write-back, triggers) against raw Bullet stepping the same world built by hand
// (btDiscreteDynamicsWorld, same shapes, masses and settings, same 0.02 s step):
//   resting  - boxes spaced on a grid on a floor, 1 m apart, settled until every one sleeps
//   bursting - boxes packed face to face in one block on the floor and blown apart by an
//              explosion (impulse mode); the block is re-packed and blown up again every
//              50 steps, so every measured step has all boxes awake, flying or piling up
// Both worlds live in the same program and take turns; the counters layer_ms and raw_ms
// are thread CPU time per step, and the lines printed at the end give layer / raw.
//   build/release/bench/physics_bench [--benchmark_repetitions=5]
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "engine/BoxCollider.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Physics.h"
#include "engine/Rigidbody.h"
#include "engine/Transform.h"
#include "physics/PhysicsWorld.h"

using namespace engine;

// Counts C++ allocations, to show that a step allocates nothing (Bullet allocates through
// its own btAlignedAlloc, not counted here).
namespace {
std::size_t gAllocations = 0;
}
[[gnu::noinline]] void* operator new(std::size_t size) {
  ++gAllocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

constexpr float kStep = 0.02f;
constexpr int kBurstCycle = 50;  // steps from one explosion to the next re-pack
constexpr float kBlast = 14;     // impulse at the explosion centre, N s (the boxes weigh 1 kg)
constexpr float kUpwards = 1;
const Vec3 kBlastCenter{0, 0, 0};  // on the floor, under the middle of the block

// The settings the engine layer gives a 1 m box with default Rigidbody fields; the raw
// world copies them so that both run the same simulation (checked at set-up).
constexpr float kLinearSleep = 0.2f, kAngularSleep = 0.25f;
constexpr float kMargin = 0.04f;
float LayerDamping(float drag) {
  float keep = 1.0f / (1.0f + drag * kStep);
  return 1.0f - std::pow(keep, 1.0f / kStep);
}

struct Layout {
  std::vector<Vec3> boxes;
  float blastRadius = 0;
};

// Spaced so that no two boxes touch: each one rests on the floor alone and can sleep.
Layout Grid(int n) {
  Layout l;
  int side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(n))));
  for (int i = 0; i < n; ++i) l.boxes.push_back({2.0f * (i % side - side / 2), 0.5f, 2.0f * (i / side - side / 2)});
  return l;
}

// Face to face in a block twice as wide as it is high.
Layout Block(int n) {
  Layout l;
  int side = static_cast<int>(std::ceil(std::cbrt(n / 0.5f)));
  int layer = side * side;
  for (int i = 0; i < n; ++i) {
    int y = i / layer, x = i % side, z = (i % layer) / side;
    l.boxes.push_back({x - 0.5f * (side - 1), 0.5f + y, z - 0.5f * (side - 1)});
  }
  l.blastRadius = 2.0f * side;
  return l;
}

// ---- the engine layer ------------------------------------------------------------------

struct LayerScene {
  Engine eng{EngineSettings{.headless = true, .seed = 1, .targetFrameRate = 60}};
  std::vector<Rigidbody*> bodies;
  PhysicsWorld* world = nullptr;

  explicit LayerScene(const Layout& layout) {
    GameObject* floor = CreateObject("Ground");
    floor->transform()->SetPosition({0, -0.5f, 0});
    floor->AddComponent<BoxCollider>()->SetSize({400, 1, 400});
    for (const Vec3& p : layout.boxes) {
      GameObject* o = CreateObject("Box");
      o->transform()->SetPosition(p);
      bodies.push_back(o->AddComponent<Rigidbody>());
      o->AddComponent<BoxCollider>();
    }
    world = &eng.System<PhysicsWorld>();
    Physics::SyncTransforms();
  }
  void Step() { world->OnFixedStep(kStep); }
  void Burst(const Layout& layout) {
    for (std::size_t i = 0; i < bodies.size(); ++i)
      bodies[i]->transform()->SetPositionAndRotation(layout.boxes[i], QuatIdentity());
    Physics::SyncTransforms();
    for (Rigidbody* rb : bodies) {
      rb->SetVelocity({0, 0, 0});
      rb->SetAngularVelocity({0, 0, 0});
      rb->AddExplosionForce(kBlast, kBlastCenter, layout.blastRadius, kUpwards, ForceMode::Impulse);
    }
  }
  int awake() const { return world->awakeBodyCount(); }
  float spread() const {
    float sum = 0;
    for (Rigidbody* rb : bodies) sum += glm::length(rb->transform()->position() - kBlastCenter);
    return sum / bodies.size();
  }
};

// ---- raw Bullet ------------------------------------------------------------------------

struct RawScene {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  btBoxShape floorShape{btVector3(200, 0.5f, 200)};
  std::unique_ptr<btRigidBody> floor;
  std::vector<std::unique_ptr<btBoxShape>> shapes;
  std::vector<std::unique_ptr<btDefaultMotionState>> motions;
  std::vector<std::unique_ptr<btRigidBody>> bodies;

  explicit RawScene(const Layout& layout) {
    world.setGravity(btVector3(0, -9.81f, 0));
    world.setForceUpdateAllAabbs(false);
    floorShape.setMargin(kMargin);
    // A static body, as Bullet programs make floors: the world puts it to sleep, so that
    // sleeping boxes on it cost no narrow phase.
    btRigidBody::btRigidBodyConstructionInfo floorInfo(0, nullptr, &floorShape);
    floorInfo.m_startWorldTransform.setOrigin(btVector3(0, -0.5f, 0));
    floor = std::make_unique<btRigidBody>(floorInfo);
    world.addRigidBody(floor.get());
    for (const Vec3& p : layout.boxes) {
      auto shape = std::make_unique<btBoxShape>(btVector3(0.5f, 0.5f, 0.5f));
      shape->setMargin(kMargin);
      btVector3 inertia;
      shape->calculateLocalInertia(1, inertia);
      auto motion =
          std::make_unique<btDefaultMotionState>(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
      btRigidBody::btRigidBodyConstructionInfo info(1, motion.get(), shape.get(), inertia);
      auto body = std::make_unique<btRigidBody>(info);
      body->setSleepingThresholds(kLinearSleep, kAngularSleep);
      body->setDamping(0, LayerDamping(0.05f));
      body->setCcdMotionThreshold(0.5f);
      body->setCcdSweptSphereRadius(0.25f);
      world.addRigidBody(body.get());
      shapes.push_back(std::move(shape));
      motions.push_back(std::move(motion));
      bodies.push_back(std::move(body));
    }
  }
  void Step() { world.stepSimulation(kStep, 0); }
  void Burst(const Layout& layout) {
    btVector3 center(kBlastCenter.x, kBlastCenter.y, kBlastCenter.z);
    for (std::size_t i = 0; i < bodies.size(); ++i) {
      btRigidBody& b = *bodies[i];
      const Vec3& p = layout.boxes[i];
      btTransform t(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z));
      b.setWorldTransform(t);
      b.setInterpolationWorldTransform(t);
      b.activate(true);
      world.updateSingleAabb(&b);
      b.setLinearVelocity(btVector3(0, 0, 0));
      b.setAngularVelocity(btVector3(0, 0, 0));
      btVector3 offset = t.getOrigin() - center;
      float distance = offset.length();
      if (distance >= layout.blastRadius || distance < 1e-6f) continue;
      btVector3 away = t.getOrigin() - (center - btVector3(0, kUpwards, 0));
      b.applyCentralImpulse(away.normalized() * (kBlast * (1 - distance / layout.blastRadius)));
    }
  }
  int awake() const {
    int n = 0;
    for (auto& b : bodies) n += b->getActivationState() != ISLAND_SLEEPING;
    return n;
  }
  float spread() const {
    float sum = 0;
    for (auto& b : bodies) {
      btVector3 p = b->getWorldTransform().getOrigin();
      sum += glm::length(Vec3(p.x(), p.y(), p.z()) - kBlastCenter);
    }
    return sum / bodies.size();
  }
};

// The raw world must run what the layer runs; a drift in the layer's settings shows here.
bool SameSettings(LayerScene& layer, RawScene& raw) {
  const btRigidBody* a = nullptr;
  for (const btCollisionObject* o :
       {layer.world->bullet().getCollisionObjectArray()[0], layer.world->bullet().getCollisionObjectArray()[1]})
    if (const btRigidBody* rb = btRigidBody::upcast(o); rb && rb->getInvMass() > 0) a = rb;
  const btRigidBody* b = raw.bodies[0].get();
  if (!a) return false;
  const btCollisionShape* shape = a->getCollisionShape();
  return shape->getShapeType() == BOX_SHAPE_PROXYTYPE && shape->getMargin() == kMargin &&
         a->getInvMass() == b->getInvMass() && a->getLinearDamping() == b->getLinearDamping() &&
         a->getAngularDamping() == b->getAngularDamping() && a->getFriction() == b->getFriction() &&
         a->getRestitution() == b->getRestitution() && a->getCcdMotionThreshold() == b->getCcdMotionThreshold() &&
         a->getCcdSweptSphereRadius() == b->getCcdSweptSphereRadius() &&
         a->getLinearSleepingThreshold() == b->getLinearSleepingThreshold() &&
         a->getAngularSleepingThreshold() == b->getAngularSleepingThreshold();
}

// Thread CPU time: a step preempted by another program on a busy machine is not charged.
double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

template <class F>
double Seconds(F&& f) {
  double start = ThreadSeconds();
  f();
  return ThreadSeconds() - start;
}

// Both worlds take turns through the same block of steps, so that a busy machine slows both
// alike. Each burst block starts from the packed block.
void Compare(benchmark::State& state, bool bursting) {
  Layout layout = bursting ? Block(static_cast<int>(state.range(0))) : Grid(static_cast<int>(state.range(0)));
  LayerScene layer(layout);
  RawScene raw(layout);
  if (!SameSettings(layer, raw)) return state.SkipWithError("the raw world no longer matches the layer's settings");
  if (!bursting) {
    for (int i = 0; i < 400 && (layer.awake() > 0 || raw.awake() > 0); ++i) {
      layer.Step();
      raw.Step();
    }
    if (layer.awake() > 0 || raw.awake() > 0) return state.SkipWithError("the boxes did not fall asleep");
  } else {
    // One cycle unmeasured, so that the worlds' lists have grown to their size.
    layer.Burst(layout);
    raw.Burst(layout);
    for (int i = 0; i < kBurstCycle; ++i) {
      layer.Step();
      raw.Step();
    }
  }
  // Turns are short (one step while bursting, a few while resting) so that whatever else
  // the machine does in a moment weighs on both worlds alike; the first turn alternates.
  const int block = bursting ? kBurstCycle : 100;
  const int turn = bursting ? 1 : 10;
  double layerSeconds = 0, rawSeconds = 0;
  int64_t steps = 0;
  std::size_t layerAllocations = 0;
  float spreadGap = 0;
  int minAwake = static_cast<int>(layout.boxes.size());
  bool layerFirst = true;
  for (auto _ : state) {
    if (bursting) {
      layer.Burst(layout);
      raw.Burst(layout);
    }
    auto runLayer = [&] {
      std::size_t before = gAllocations;
      layerSeconds += Seconds([&] {
        for (int i = 0; i < turn; ++i) layer.Step();
      });
      layerAllocations += gAllocations - before;
    };
    auto runRaw = [&] {
      rawSeconds += Seconds([&] {
        for (int i = 0; i < turn; ++i) raw.Step();
      });
    };
    for (int done = 0; done < block; done += turn) {
      if (layerFirst) {
        runLayer();
        runRaw();
      } else {
        runRaw();
        runLayer();
      }
      layerFirst = !layerFirst;
    }
    steps += block;
    minAwake = std::min({minAwake, layer.awake(), raw.awake()});
    spreadGap = std::max(spreadGap, std::abs(layer.spread() - raw.spread()) / std::max(raw.spread(), 1e-3f));
  }
  state.counters["layer_ms"] = layerSeconds * 1e3 / steps;
  state.counters["raw_ms"] = rawSeconds * 1e3 / steps;
  state.counters["layer/raw"] = layerSeconds / rawSeconds;
  // A step of the layer allocates nothing; 0 here.
  state.counters["newPerStep"] = static_cast<double>(layerAllocations) / steps;
  state.counters["awake"] = minAwake;
  // How far apart the two worlds' boxes end up (mean distance from the blast, relative):
  // near 0 when both simulate the same thing.
  state.counters["spreadGap"] = spreadGap;
}

void BM_Resting(benchmark::State& state) { Compare(state, false); }
void BM_Bursting(benchmark::State& state) { Compare(state, true); }
BENCHMARK(BM_Resting)->Arg(300)->Arg(2000)->MinTime(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Bursting)->Arg(300)->Arg(2000)->MinTime(4)->Unit(benchmark::kMillisecond);

/// Prints the per-step figures and layer / raw of each scenario, measured in this run.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    // With --benchmark_repetitions the medians count, else the single runs.
    for (const Run& r : runs) {
      bool single = r.run_type == Run::RT_Iteration && r.repetitions <= 1;
      bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
      if (!r.error_occurred && (single || median)) rows_.push_back(r);
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    for (const Run& r : rows_) {
      auto at = [&](const char* name) {
        auto it = r.counters.find(name);
        return it == r.counters.end() ? 0.0 : static_cast<double>(it->second);
      };
      std::printf("%-16s layer %7.3f ms, raw %7.3f ms per step, layer/raw %.3f\n",
                  r.run_name.function_name.substr(3).append(" ").append(r.run_name.args).c_str(), at("layer_ms"),
                  at("raw_ms"), at("layer/raw"));
    }
  }

 private:
  std::vector<Run> rows_;
};

}  // namespace

int main(int argc, char** argv) {
  Log::SetConsoleEnabled(false);
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
