// Loading the shipped game scene, and stage building: CreateMap of the largest shipped stage with empty pools (a build
// without the game scene's wait) against the same build once its objects wait in their pools (a replay), and the frame
// of the game scene's own first build.
//   build/release/bench/stage_bench
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "engine/Assets.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/SceneLoader.h"
#include "engine/World.h"
#include "framework/Managers.h"
#include "framework/ResourceManager.h"
#include "game/GameLibrary.h"
#include "game/GameManager.h"
#include "game/StageDataObject.h"

#include "BenchSupport.h"

using namespace engine;

namespace {

/// A headless engine with the shipped data and the "Game" scene up, before its delayed
/// start builds anything: every pool is still empty.
struct GameRun {
  GameRun() {
    smashroom::RegisterGameTypes();
    Assets::SetRoot(SMASHROOM_SOURCE_DATA_DIR);
    ok = LoadScene("Game");
    eng.RunFrames(1);
  }

  /// The largest stage by object count, or -1 without stage data.
  int LargestStage() const {
    auto* table = Assets::Load<StageDataObject>("StageDatasObject");
    if (!table) return -1;
    int best = -1;
    std::size_t most = 0;
    for (const StageData& s : table->stageDatas)
      if (s.objects.size() >= most) most = s.objects.size(), best = s.stageNum;
    return best;
  }

  /// Hands every placed pooled object back, as a stage change does before the next build.
  static void ReturnStage() {
    for (const char* parentName : {"HittedObejcts", "Rooms"})
      Managers::Resource().DestroyPooledChildren(Engine::Current()->world().Find(parentName));
  }

  Engine eng{EngineSettings{true, 1, 60}};
  bool ok = false;
};

/// Seconds `build` takes on the steady clock: pausing the benchmark's own timer costs a
/// system call each way, which would weigh on a build of a few microseconds.
template <typename F>
double Timed(F&& build) {
  auto start = std::chrono::steady_clock::now();
  build();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

int PlacedObjects() {
  int n = 0;
  for (const char* parentName : {"HittedObejcts", "Rooms"})
    if (GameObject* parent = Engine::Current()->world().Find(parentName)) n += parent->transform()->childCount();
  return n;
}

/// A fresh run with its largest stage stored to be built; null (the benchmark skipped) without one.
std::unique_ptr<GameRun> LargestStageRun(benchmark::State& state) {
  auto run = std::make_unique<GameRun>();
  int stage = run->LargestStage();
  if (!run->ok || stage < 0) {
    state.SkipWithError("the Game scene or StageDatasObject is missing");
    return nullptr;
  }
  Managers::Game().SetStageNum(stage);
  return run;
}

void BM_CreateMap_Cold(benchmark::State& state) {
  int placed = 0;
  for (auto _ : state) {
    auto run = LargestStageRun(state);
    if (!run) return;
    // A first build without the scene's wait: finds its parents and data, then CreateMap.
    state.SetIterationTime(Timed([] { Managers::Game().GameStart(); }));
    placed = PlacedObjects();
  }
  state.counters["placed"] = placed;
}
// Each cold build needs a fresh engine and scene, whose set-up dwarfs the build: a fixed count.
BENCHMARK(BM_CreateMap_Cold)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(40);

// The game scene's first build as the game does it: the whole frame in which its delayed start
// builds the largest stage (from the pools the scene made while it waited), against a frame of
// the built stage standing before the tap.
void BM_FirstBuildFrame(benchmark::State& state) {
  double standing = 0;
  int placed = 0;
  for (auto _ : state) {
    auto run = LargestStageRun(state);
    if (!run) return;
    double frame = 0;
    for (int i = 0; i < 120 && PlacedObjects() == 0; ++i) frame = Timed([&run] { run->eng.RunFrame(); });
    if (PlacedObjects() == 0) return state.SkipWithError("the scene built nothing");
    state.SetIterationTime(frame);
    placed = PlacedObjects();
    run->eng.RunFrames(30);
    standing = Timed([&run] { run->eng.RunFrame(); });
  }
  state.counters["standing_us"] = standing * 1e6;
  state.counters["placed"] = placed;
}
BENCHMARK(BM_FirstBuildFrame)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(20);

void BM_CreateMap_Pooled(benchmark::State& state) {
  GameRun run;
  int stage = run.LargestStage();
  if (!run.ok || stage < 0) return state.SkipWithError("the Game scene or StageDatasObject is missing");
  Managers::Game().SetStageNum(stage);
  Managers::Game().GameStart();
  for (auto _ : state) {
    GameRun::ReturnStage();
    state.SetIterationTime(Timed([stage] { Managers::Game().CreateMap(stage); }));
  }
  state.counters["placed"] = PlacedObjects();
}
BENCHMARK(BM_CreateMap_Pooled)->Unit(benchmark::kMicrosecond)->UseManualTime();

// The shipped "Game" scene on a fresh engine: reading the scene, every template and material
// it names, and bringing up the hub.
void BM_LoadShippedGameScene(benchmark::State& state) {
  smashroom::RegisterGameTypes();
  for (auto _ : state) {
    Engine eng{EngineSettings{true, 1, 60}};
    Assets::SetRoot(SMASHROOM_SOURCE_DATA_DIR);
    if (!LoadScene("Game")) return state.SkipWithError("data/scenes/Game.json is missing");
  }
}
BENCHMARK(BM_LoadShippedGameScene)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return benchsupport::Run(argc, argv, {{"pooled vs cold build", "BM_CreateMap_Pooled", "BM_CreateMap_Cold"}});
}
