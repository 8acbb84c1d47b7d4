// The shipped game's frames in a window, stage by stage: the shipped stages and generated
// ones of 100 and 300 placed objects, each drawn as the game draws it (shadows, the HUD,
// and a hit and a break effect bursting by the character every few frames). Every frame is
// finished before the next starts (a pixel is read back after the swap), so its time is its
// whole cost. Per stage: the median and 95th percentile of 600 frames, the frame in which
// the stage is first built (as the game scene builds it: after its one-second wait, from the
// pools it made while it waited) and the worst
// of the three frames after it against that median, with the caster instances drawn into
// the shadow map in those frames, the frame in which a stage change builds it again from
// the pools (as every stage after the first is built), the casters drawn into the shadow
// map a frame in the two seconds after each, and the meshes drawn; then
// each stage against the first one and the cost of every mesh beyond the first stage's.
// On a 2-core machine: LP_NUM_THREADS=2 taskset -c 0,1 build/release/bench/stage_render_bench
//   stage_render_bench [--screenshots=DIR] [benchmark flags]
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/Window.h"

#include "GameStageRig.h"

using namespace engine;

namespace {

std::unique_ptr<Window> gWindow;
std::string gScreenshots;

struct StageFigures {
  double median = 0, p95 = 0, cpu = 0, build = 0, afterBuild = 0, rebuild = 0, afterRebuild = 0;
  double shadowAfterBuild = 0, shadowAfterRebuild = 0;  // caster instances a frame, 2 s after
  int shadowBuild = 0, shadowBuildNext = 0;  // caster instances in the build frame, in the three after it
  int meshes = 0, casters = 0, objects = 0;
};
std::map<std::string, StageFigures> gFigures;
std::vector<std::string> gOrder;

double CpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

/// Bursts like the ones a swing leaves, beside the character, every few frames.
void Effects(uint64_t frame) {
  if (frame % 12 != 0) return;
  GameObject* player = FindObject("Player");
  Vec3 at = player ? player->transform()->position() : Vec3(0);
  const char* name = frame % 24 == 0 ? "Broken_Effect" : "Hit_Effect";
  if (GameObject* e = Managers::Resource().Instantiate(name))
    e->transform()->SetPosition(at + Vec3(frame % 48 < 24 ? 0.8f : -0.8f, 0.6f, 0.6f));
}

constexpr int kAfterFrames = 120;

/// Caster instances drawn into the shadow map a frame (mean) over the next kAfterFrames.
double ShadowWork(Engine& eng) {
  double instances = 0;
  for (uint64_t i = 0; i < kAfterFrames; ++i) {
    Effects(i);
    benchrig::FinishedFrame(eng);
    instances += eng.System<Renderer>().stats().shadowInstances;
  }
  return instances / kAfterFrames;
}

/// A stage change as the character walking into the exit starts it, back to the same stage:
/// the frame in which the covering fade ends and the stage is torn down and built again,
/// then the two after it; empty if no rebuild came.
std::vector<double> StageChangeFrames(Engine& eng, int stage) {
  GameManager& game = Managers::Game();
  game.SetStageNum(stage);
  bool rebuilt = false;
  game.stageClearEvent.Add(&rebuilt, [&rebuilt] { rebuilt = true; });
  game.SetEnding();
  std::vector<double> frames;
  for (double until = benchrig::Now() + 20; benchrig::Now() < until && !rebuilt;) {
    double t = benchrig::FinishedFrame(eng);
    if (rebuilt) frames.push_back(t);
  }
  game.stageClearEvent.Remove(&rebuilt);
  for (int i = 0; i < 2 && !frames.empty(); ++i) frames.push_back(benchrig::FinishedFrame(eng));
  return frames;
}

void StageFrames(benchmark::State& state, int stage, const std::string& label) {
  if (!gWindow) return state.SkipWithError("no GL context");
  benchrig::GameRun run(true, gWindow.get());
  std::vector<int> generated = benchrig::AddGeneratedStages({100, 300});
  if (!run.ok || generated.size() != 2) return state.SkipWithError("the Game scene or its stage table is missing");
  int number = stage >= 0 ? stage : generated[-stage - 1];
  Managers::Game().SetStageNum(number);
  Engine& eng = *run.eng;
  // Up to the frame that builds the stage (the scene's delayed start), then two more.
  std::vector<double> buildFrames;
  for (double until = benchrig::Now() + 20; benchrig::Now() < until && benchrig::PlacedObjects() == 0;) {
    double t = benchrig::FinishedFrame(eng);
    if (benchrig::PlacedObjects() > 0) buildFrames.push_back(t);
  }
  if (buildFrames.empty()) return state.SkipWithError("the stage was not built");
  const int shadowBuild = eng.System<Renderer>().stats().shadowInstances;
  int shadowBuildNext = 0;
  for (int i = 0; i < 3; ++i) {
    buildFrames.push_back(benchrig::FinishedFrame(eng));
    shadowBuildNext += eng.System<Renderer>().stats().shadowInstances;
  }
  // Let what was placed settle, as it does in the first seconds of a stage.
  const double shadowAfterBuild = ShadowWork(eng);
  if (!gScreenshots.empty()) {
    eng.System<Renderer>().RequestScreenshot(gScreenshots + "/" + label + ".png");
    benchrig::FinishedFrame(eng);
  }
  std::vector<double> frames;
  uint64_t frame = 0;
  int redraws = 0;
  double cpuStart = CpuSeconds();
  for (auto _ : state) {
    Effects(++frame);
    double t = benchrig::FinishedFrame(eng);
    frames.push_back(t);
    redraws += eng.System<Renderer>().stats().shadowRedraws;
    state.SetIterationTime(t);
  }
  const RenderStats stats = eng.System<Renderer>().stats();
  std::vector<double> rebuildFrames = StageChangeFrames(eng, number);
  if (rebuildFrames.empty()) return state.SkipWithError("the stage change did not build the stage again");
  const double shadowAfterRebuild = ShadowWork(eng);

  StageFigures f;
  f.median = benchrig::Percentile(frames, 0.5) * 1e3;
  f.p95 = benchrig::Percentile(frames, 0.95) * 1e3;
  f.cpu = (CpuSeconds() - cpuStart) * 1e3 / std::max<double>(1, static_cast<double>(frames.size()));
  f.build = buildFrames[0] * 1e3;
  f.afterBuild = std::max({buildFrames[1], buildFrames[2], buildFrames[3]}) * 1e3;
  f.rebuild = rebuildFrames[0] * 1e3;
  f.shadowAfterBuild = shadowAfterBuild;
  f.shadowBuild = shadowBuild;
  f.shadowBuildNext = shadowBuildNext;
  f.shadowAfterRebuild = shadowAfterRebuild;
  f.afterRebuild = std::max(rebuildFrames[1], rebuildFrames[2]) * 1e3;
  f.meshes = stats.meshesDrawn;
  f.casters = stats.shadowCasters;
  f.objects = benchrig::PlacedObjects();
  state.counters["median_ms"] = f.median;
  state.counters["p95_ms"] = f.p95;
  state.counters["cpu_ms"] = f.cpu;
  state.counters["build_ms"] = f.build;
  state.counters["rebuild_ms"] = f.rebuild;
  state.counters["shadow_after_build"] = f.shadowAfterBuild;
  state.counters["shadow_build"] = f.shadowBuild;
  state.counters["shadow_after_rebuild"] = f.shadowAfterRebuild;
  state.counters["meshes"] = f.meshes;
  state.counters["casters"] = f.casters;
  state.counters["drawCalls"] = stats.drawCalls;
  state.counters["shadowRedraws"] = redraws;
  state.counters["moving"] = stats.movingCasters;
  state.counters["triangles"] = stats.triangles;
  state.counters["placed"] = f.objects;
  if (!gFigures.count(label)) gOrder.push_back(label);
  gFigures[label] = f;
}

void Summary() {
  if (gOrder.empty()) return;
  const StageFigures& first = gFigures.begin()->second;
  const std::string firstLabel = gFigures.count("Stage0") ? "Stage0" : gOrder.front();
  const StageFigures& base = gFigures.count("Stage0") ? gFigures["Stage0"] : first;
  std::printf("\n%-12s %7s %7s %9s %9s %9s %9s %11s %13s %9s %11s %13s %9s %9s\n", "stage", "placed", "meshes", "median",
              "p95", "cpu", "build", "build/med", "after build", "rebuild", "rebuild/med", "after rebuild", "shadow b",
              "shadow r");
  for (const std::string& label : gOrder) {
    const StageFigures& f = gFigures[label];
    std::printf("%-12s %7d %7d %6.2f ms %6.2f ms %6.2f ms %6.2f ms %10.2fx %10.2f ms %6.2f ms %10.2fx %10.2f ms %9.0f %9.0f\n",
                label.c_str(), f.objects, f.meshes, f.median, f.p95, f.cpu, f.build, f.build / f.median, f.afterBuild,
                f.rebuild, f.rebuild / f.median, f.afterRebuild, f.shadowAfterBuild, f.shadowAfterRebuild);
  }
  std::printf("(shadow b, shadow r: caster instances drawn into the shadow map a frame in the %d frames after the build\n"
              " and the stage change's rebuild)\n", kAfterFrames);
  for (const std::string& label : gOrder)
    std::printf("%s: caster instances drawn into the shadow map in the build frame %d, in the three after it %d (of %d casters)\n",
                label.c_str(), gFigures[label].shadowBuild, gFigures[label].shadowBuildNext, gFigures[label].casters);
  for (const std::string& label : gOrder) {
    if (label == firstLabel) continue;
    const StageFigures& f = gFigures[label];
    std::printf("%s / %s median: %.2f x, p95: %.2f x", label.c_str(), firstLabel.c_str(), f.median / base.median,
                f.p95 / base.p95);
    if (f.meshes > base.meshes)
      std::printf("; per extra mesh: %.1f us (median), %.1f us (cpu)", (f.median - base.median) * 1e3 / (f.meshes - base.meshes),
                  (f.cpu - base.cpu) * 1e3 / (f.meshes - base.meshes));
    std::printf("\n");
  }
}

}  // namespace

int main(int argc, char** argv) {
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--screenshots=", 14) == 0) gScreenshots = argv[i] + 14;
    else argv[kept++] = argv[i];
  }
  argc = kept;
  Log::SetConsoleEnabled(std::getenv("BENCH_LOG") != nullptr);
  WindowSettings ws;
  ws.vsync = false;
  ws.resizable = false;
  gWindow = Window::Open(ws);
  int shipped = 0;
  {
    // How many stages ship: read once from the data, before any benchmark runs.
    benchrig::GameRun probe(false, nullptr);
    shipped = benchrig::ShippedStageCount();
  }
  for (int s = 0; s < shipped; ++s) {
    std::string label = "Stage" + std::to_string(s);
    benchmark::RegisterBenchmark(label.c_str(), [s, label](benchmark::State& st) { StageFrames(st, s, label); })
        ->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(600);
  }
  benchmark::RegisterBenchmark("Generated100", [](benchmark::State& st) { StageFrames(st, -1, "Generated100"); })
      ->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(600);
  benchmark::RegisterBenchmark("Generated300", [](benchmark::State& st) { StageFrames(st, -2, "Generated300"); })
      ->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(600);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  Summary();
  gWindow.reset();
  return 0;
}
