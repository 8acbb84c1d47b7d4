// Frame cost of running tweens against an empty frame and against the same scene idle.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Material.h"
#include "engine/Tweens.h"

#include "BenchSupport.h"

using namespace engine;

namespace {

/// The scene the tweens act on: `n` objects (every other one a child, like door panels
/// under their frame), a material per four objects and a float per four objects.
struct Scene {
  std::vector<GameObject*> objects;
  std::vector<std::unique_ptr<Material>> materials;
  std::vector<float> values;

  explicit Scene(int n) : values(n) {
    GameObject* parent = nullptr;
    for (int i = 0; i < n; ++i) {
      GameObject* o = CreateObject("o", i % 2 ? parent->transform() : nullptr);
      if (i % 2 == 0) parent = o;
      objects.push_back(o);
      if (i % 4 == 3) materials.push_back(std::make_unique<Material>("m"));
    }
  }

  /// The game's kinds of tweens in equal parts; looping forever keeps `n` running.
  void StartTweens() {
    for (std::size_t i = 0; i < objects.size(); ++i) {
      Transform* t = objects[i]->transform();
      Tween tween;
      switch (i % 4) {
        case 0: tween = Tweens::MoveY(t, 3.0f, 0.5f); break;
        case 1: tween = Tweens::LocalMoveX(t, 2.0f, 0.7f).SetEase(Ease::InOutBack); break;
        case 2: tween = Tweens::ScaleY(t, 1.5f, 0.3f).SetEase(Ease::OutBack); break;
        case 3:
          if (i % 8 == 3) {
            tween = Tweens::Fade(materials[i / 4].get(), 0.0f, 1.0f).SetEase(Ease::Linear);
          } else {
            float* v = &values[i];
            tween = Tweens::To([v] { return *v; }, [v](float x) { *v = x; }, 1.0f, 0.4f);
          }
          break;
      }
      tween.SetLoops(-1, LoopType::Yoyo);
    }
  }
};

void BM_EmptyFrame(benchmark::State& state) {
  Engine eng;
  for (auto _ : state) eng.RunFrame();
}
BENCHMARK(BM_EmptyFrame);

void BM_FrameIdleScene(benchmark::State& state) {
  Engine eng;
  Scene scene(static_cast<int>(state.range(0)));
  for (auto _ : state) eng.RunFrame();
}
BENCHMARK(BM_FrameIdleScene)->Arg(1000);

void BM_FrameRunningTweens(benchmark::State& state) {
  Engine eng;
  Scene scene(static_cast<int>(state.range(0)));
  scene.StartTweens();
  eng.RunFrame();
  for (auto _ : state) eng.RunFrame();
  if (Tweens::ActiveCount() != state.range(0)) state.SkipWithError("tweens ended early");
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FrameRunningTweens)->Arg(100)->Arg(1000);

// Short tweens made and ended all the time, like the HUD's pulses: 50 new ones a frame,
// each living 12 frames, so about 600 run at once.
void BM_FrameTweenChurn(benchmark::State& state) {
  Engine eng;
  Scene scene(50);
  for (auto _ : state) {
    for (GameObject* o : scene.objects) Tweens::Scale(o->transform(), 1.2f, 0.1f).SetLoops(2, LoopType::Yoyo);
    eng.RunFrame();
  }
  state.SetItemsProcessed(state.iterations() * 50);
}
BENCHMARK(BM_FrameTweenChurn);

}  // namespace

int main(int argc, char** argv) {
  return benchsupport::Run(argc, argv, {
      {"running tween over the empty frame", "BM_FrameRunningTweens/1000", "BM_EmptyFrame", 1, 1000},
      {"running tween over an idle object", "BM_FrameRunningTweens/1000", "BM_FrameIdleScene/1000", 1, 1000},
  });
}
