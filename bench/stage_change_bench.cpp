// The stage change of the shipped game: from the character entering the exit (SetEnding) to
// the next stage uncovered, the one frame in which the covering fade ends and GoNextStage
// tears the stage down and builds the next, and the teardown and rebuild of the largest
// stage alone; each against an ordinary frame of the same run.
//   taskset -c 0 build/release/bench/stage_change_bench
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "engine/Assets.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/SceneLoader.h"
#include "engine/ui/Image.h"
#include "framework/Managers.h"
#include "framework/Util.h"
#include "game/GameLibrary.h"
#include "game/GameManager.h"
#include "game/StageDataObject.h"

#include "BenchSupport.h"

using namespace engine;

namespace {

/// The shipped "Game" scene with its first stage built and uncovered.
struct PlayingRun {
  PlayingRun() {
    smashroom::RegisterGameTypes();
    Assets::SetRoot(SMASHROOM_SOURCE_DATA_DIR);
    ok = LoadScene("Game");
    eng.RunFrames(61 + 40);  // the delayed start, then the uncovering fade
    ok = ok && Managers::Game().stageClearCount() > 0 && Cover() == 0;
  }
  float Cover() {
    GameObject* overlay = Engine::Current()->world().Find("SceneTrasition");
    Image* fade = overlay ? Util::FindChild<Image>(overlay, "Fade", true) : nullptr;
    return fade ? fade->color.a : -1;
  }
  static int LargestStage() {
    auto* table = Assets::Load<StageDataObject>("StageDatasObject");
    int best = 0;
    std::size_t most = 0;
    for (const StageData& s : table->stageDatas)
      if (s.objects.size() >= most) most = s.objects.size(), best = s.stageNum;
    return best;
  }

  Engine eng{EngineSettings{true, 1, 60}};
  bool ok = false;
};

template <typename F>
double Timed(F&& f) {
  auto start = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_OrdinaryFrame(benchmark::State& state) {
  PlayingRun run;
  if (!run.ok) return state.SkipWithError("the Game scene did not build and uncover a stage");
  for (auto _ : state) run.eng.RunFrame();
}
BENCHMARK(BM_OrdinaryFrame)->Unit(benchmark::kMicrosecond);

// Every frame from SetEnding until the next stage is uncovered, in one figure.
void BM_StageChange_Whole(benchmark::State& state) {
  PlayingRun run;
  if (!run.ok) return state.SkipWithError("the Game scene did not build and uncover a stage");
  int frames = 0;
  for (auto _ : state) {
    frames = 0;
    state.SetIterationTime(Timed([&] {
      Managers::Game().SetEnding();
      do {
        run.eng.RunFrame();
        ++frames;
      } while (run.Cover() != 0 && frames < 600);
    }));
  }
  state.counters["frames"] = frames;
}
BENCHMARK(BM_StageChange_Whole)->Unit(benchmark::kMicrosecond)->UseManualTime();

// The frame in which the covering fade ends: teardown and the next build run inside it.
void BM_StageChange_RebuildFrame(benchmark::State& state) {
  PlayingRun run;
  if (!run.ok) return state.SkipWithError("the Game scene did not build and uncover a stage");
  for (auto _ : state) {
    Managers::Game().SetEnding();
    run.eng.RunFrames(29);
    state.SetIterationTime(Timed([&] { run.eng.RunFrame(); }));
    for (int i = 0; i < 600 && run.Cover() != 0; ++i) run.eng.RunFrame();
  }
}
BENCHMARK(BM_StageChange_RebuildFrame)->Unit(benchmark::kMicrosecond)->UseManualTime();

// GoNextStage alone, always rebuilding the largest shipped stage.
void BM_GoNextStage_Largest(benchmark::State& state) {
  PlayingRun run;
  if (!run.ok) return state.SkipWithError("the Game scene did not build and uncover a stage");
  int largest = PlayingRun::LargestStage();
  for (auto _ : state) {
    Managers::Game().SetStageNum(largest);
    state.SetIterationTime(Timed([] { Managers::Game().GoNextStage(); }));
    run.eng.RunFrame();  // let the frame end remove what the build destroyed
  }
}
BENCHMARK(BM_GoNextStage_Largest)->Unit(benchmark::kMicrosecond)->UseManualTime();

}  // namespace

int main(int argc, char** argv) {
  return benchsupport::Run(argc, argv,
                           {{"rebuild frame vs ordinary frame", "BM_StageChange_RebuildFrame", "BM_OrdinaryFrame"},
                            {"whole stage change vs ordinary frame", "BM_StageChange_Whole", "BM_OrdinaryFrame"},
                            {"stage change's average frame (of 60) vs ordinary frame", "BM_StageChange_Whole",
                             "BM_OrdinaryFrame", 1.0 / 60},
                            {"largest teardown + rebuild vs ordinary frame", "BM_GoNextStage_Largest",
                             "BM_OrdinaryFrame"}});
}
