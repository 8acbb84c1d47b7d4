// The shipped HUD's frame: the headless frame (UI step with its layout and pointer pass), one
// hit test and the draw list the render step would take, while the count pulses and a tween
// moves the progress bar; against an empty frame measured in the same run.
//   build/release/bench/hud_bench
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "engine/Assets.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Tweens.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiSystem.h"
#include "framework/Managers.h"
#include "game/GameLibrary.h"
#include "game/GameManager.h"
#include "ui/UIManager.h"
#include "ui/UI_GameScene.h"

#include "BenchSupport.h"

using namespace engine;

namespace {

constexpr double kFrame60Hz = 1.0 / 60.0;

void BM_EmptyFrame(benchmark::State& state) {
  Engine eng{EngineSettings{.headless = true, .seed = 1, .targetFrameRate = 60}};
  eng.RunFrames(2);
  for (auto _ : state) eng.RunFrame();
}
BENCHMARK(BM_EmptyFrame);

/// The HUD readied for a stage of 20 objects, its bar swept back and forth by a tween.
struct HudRun {
  HudRun() {
    smashroom::RegisterGameTypes();
    Assets::SetRoot(SMASHROOM_SOURCE_DATA_DIR);
    Screen::SetSize(540, 960);
    CreateObject("EventSystem")->AddComponent<EventSystem>();
    hud = Managers::UI().ShowSceneUI<UI_GameScene>();
    Managers::Game().objMaxCount = 20;
    hud->ReadyForGameStart();
    GameObject* bar = hud->gameObject()->transform()->Find("TargetProgress/TargetSlider")->gameObject();
    Slider* slider = bar->GetComponent<Slider>();
    Tweens::To(slider, [slider] { return slider->value(); }, [slider](float v) { slider->SetValue(v); }, 1.0f, 0.5f)
        .SetLoops(-1, LoopType::Yoyo);
    eng.RunFrames(40);  // past the prompt's fade-in
  }
  Engine eng{EngineSettings{.headless = true, .seed = 1, .targetFrameRate = 60}};
  UI_GameScene* hud = nullptr;
};

void BM_HudFrame(benchmark::State& state) {
  HudRun run;
  UiSystem& ui = run.eng.System<UiSystem>();
  std::vector<UiDrawItem> items;
  int i = 0;
  auto begin = std::chrono::steady_clock::now();
  for (auto _ : state) {
    if (i % 6 == 0) {  // a pulse lasts 0.1 s: one always runs
      run.hud->targetCount = 1000;
      run.hud->SetCurrentValue(0.3f);
    }
    run.eng.RunFrame();
    benchmark::DoNotOptimize(ui.RaycastTop({static_cast<float>((i * 37) % 540), static_cast<float>((i * 91) % 960)}));
    ui.BuildDrawList(items);
    benchmark::DoNotOptimize(items.data());
    ++i;
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  state.counters["items"] = static_cast<double>(items.size());
  state.counters["pct_of_60Hz_frame"] =
      benchmark::Counter(100.0 * seconds / kFrame60Hz, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_HudFrame);

}  // namespace

int main(int argc, char** argv) {
  return benchsupport::Run(argc, argv, {{"HUD frame vs empty frame", "BM_HudFrame", "BM_EmptyFrame"}});
}
