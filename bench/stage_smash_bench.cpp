// Every shipped stage's frame while it is being smashed: the game in a 540 x 960 window, the
// bot of --autoplay at the controls, the HUD up, the player camera zoomed out and pieces in
// the air. Timing starts once the bot has broken two things (or three game seconds into play)
// and covers the next 360 frames, each finished before the next starts (a pixel is read back after the swap). Per
// stage: median and 95th percentile, the meshes drawn (mean and most in one frame); then each
// stage against the first, with the cost per mesh beyond the first stage's and what a budget
// of 12 us per extra mesh allows for it; and the casters drawn into the shadow map a frame
// (mean) with the times the whole map was drawn again.
// On a 2-core machine: LP_NUM_THREADS=2 taskset -c 0,1 build/release/bench/stage_smash_bench
// On a shared machine add --benchmark_repetitions=3 --benchmark_enable_random_interleaving=true:
// the summary then takes each stage's fastest median.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>

#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/Window.h"
#include "game/AutoPlayer.h"

#include "GameStageRig.h"

using namespace engine;

namespace {

constexpr int kFirstBreaks = 2;
constexpr double kSettleSeconds = 3;
constexpr int kTimedFrames = 360;
constexpr double kBudgetPerMeshMs = 0.012;

std::unique_ptr<Window> gWindow;

struct Figures {
  double median = 0, p95 = 0, meanMeshes = 0, meanShadow = 0;
  int maxMeshes = 0, redraws = 0, patches = 0;
};
std::map<int, Figures> gFigures;

void SmashFrames(benchmark::State& state, int stage) {
  if (!gWindow) return state.SkipWithError("no GL context");
  LogCapture log;
  benchrig::GameRun run(true, gWindow.get());
  if (!run.ok) return state.SkipWithError("the Game scene is missing");
  Managers::Game().SetStageNum(stage);
  Engine& eng = *run.eng;
  eng.SetInputSource(std::make_unique<AutoPlayer>(AutoPlayer::Settings{1, 0, 90}));
  // The bot taps to start; the opening plays; the camera zooms out.
  for (double until = benchrig::Now() + 120; !log.Contains(" in play (frame"); eng.RunFrame())
    if (benchrig::Now() > until) return state.SkipWithError("the stage never came into play");
  // Smashing under way: pieces of the first breaks are in the air.
  for (double until = eng.time().time + kSettleSeconds;
       Managers::Game().ojbBrokenCount < kFirstBreaks && eng.time().time < until;)
    benchrig::FinishedFrame(eng);
  std::vector<double> frames;
  double meshes = 0;
  Figures f;
  for (auto _ : state) {
    double t = benchrig::FinishedFrame(eng);
    state.SetIterationTime(t);
    frames.push_back(t);
    const RenderStats& stats = eng.System<Renderer>().stats();
    meshes += stats.meshesDrawn;
    f.maxMeshes = std::max(f.maxMeshes, stats.meshesDrawn);
    f.meanShadow += stats.shadowInstances;
    f.redraws += stats.shadowRedraws;
    f.patches += stats.shadowPatches;
  }
  f.meanShadow /= std::max<double>(1, static_cast<double>(frames.size()));
  f.median = benchrig::Percentile(frames, 0.5) * 1e3;
  f.p95 = benchrig::Percentile(frames, 0.95) * 1e3;
  f.meanMeshes = meshes / std::max<double>(1, static_cast<double>(frames.size()));
  state.counters["median_ms"] = f.median;
  state.counters["p95_ms"] = f.p95;
  state.counters["meshes"] = f.meanMeshes;
  state.counters["max_meshes"] = f.maxMeshes;
  state.counters["broken"] = Managers::Game().ojbBrokenCount;
  state.counters["shadow_instances"] = f.meanShadow;
  state.counters["shadow_redraws"] = f.redraws;
  state.counters["shadow_patches"] = f.patches;
  // Under --benchmark_repetitions the least disturbed run of a stage stands for it.
  auto known = gFigures.find(stage);
  if (known == gFigures.end() || f.median < known->second.median) gFigures[stage] = f;
}

void Summary() {
  if (!gFigures.count(0)) return;
  const Figures& base = gFigures[0];
  std::printf("\n%-8s %8s %8s %9s %9s %10s %11s %10s %9s %8s\n", "stage", "meshes", "max", "median", "p95",
              "vs first", "per mesh", "budget", "shadow", "redraws");
  for (const auto& [stage, f] : gFigures) {
    double extra = f.meanMeshes - base.meanMeshes;
    double ratio = f.median / base.median;
    double allowed = (base.median + kBudgetPerMeshMs * std::max(0.0, extra)) / base.median;
    std::printf("Stage%-3d %8.0f %8d %6.2f ms %6.2f ms %9.2fx", stage, f.meanMeshes, f.maxMeshes, f.median, f.p95,
                ratio);
    if (stage == 0) {
      std::printf(" %11s %17s", "", "");
    } else {
      if (extra > 0) std::printf(" %8.1f us", (f.median - base.median) * 1e3 / extra);
      else std::printf(" %11s", "-");
      std::printf(" %8.2fx %-6s", allowed, ratio <= allowed ? "within" : "OVER");
    }
    std::printf(" %9.0f %8d\n", f.meanShadow, f.redraws);
  }
}

}  // namespace

int main(int argc, char** argv) {
  Log::SetConsoleEnabled(std::getenv("BENCH_LOG") != nullptr);
  WindowSettings ws;
  ws.vsync = false;
  ws.resizable = false;
  gWindow = Window::Open(ws);
  int shipped = 0;
  {
    benchrig::GameRun probe(false, nullptr);
    shipped = benchrig::ShippedStageCount();
  }
  for (int s = 0; s < shipped; ++s)
    benchmark::RegisterBenchmark(("Smash/Stage" + std::to_string(s)).c_str(),
                                 [s](benchmark::State& st) { SmashFrames(st, s); })
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(kTimedFrames);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  Summary();
  gWindow.reset();
  return 0;
}
