// Cost of the UI on a HUD of 40 elements (panels, icons, labels with outlines, buttons,
// a progress slider): the layout pass, a hit test, the draw list, and whole frames with
// and without a tap, each against an empty frame measured in the same run.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

#include "BenchSupport.h"

using namespace engine;

namespace {

// Makes a child of `parent`, which must not be null as its transform is read at once. Both anchors
// take the same point, so `size` is the full width and height and `position` is an offset from
// that point of the parent.
GameObject* Element(const std::string& name, GameObject* parent, Vec2 anchor, Vec2 position, Vec2 size) {
  GameObject* o = CreateObject(name, parent->transform());
  auto* rt = o->AddComponent<RectTransform>();
  rt->SetAnchors(anchor, anchor);
  rt->SetAnchoredPosition(position);
  rt->SetSizeDelta(size);
  return o;
}

// Every label is 300 x 80, centred and outlined; only its place and text differ.
Text* Label(const std::string& name, GameObject* parent, Vec2 anchor, Vec2 position, const char* text) {
  auto* t = Element(name, parent, anchor, position, {300, 80})->AddComponent<Text>();
  t->text = text;
  t->fontSize = 48;
  t->alignment = TextAnchor::MiddleCenter;
  t->effect = TextEffect::Outline;
  return t;
}

// 40 graphics: a top bar with a slider, eight cards (panel, icon, label, button), labels.
void BuildHud() {
  // The tap point and the hit test points below are written in pixels of this size, so they must
  // change along with it.
  Screen::SetSize(540, 960);
  CreateObject("EventSystem")->AddComponent<EventSystem>();
  GameObject* hud = CreateObject("UI_GameScene");
  hud->AddComponent<Canvas>();
  auto* scaler = hud->AddComponent<CanvasScaler>();
  scaler->uiScaleMode = ScaleMode::ScaleWithScreenSize;
  hud->AddComponent<GraphicRaycaster>();

  GameObject* top = Element("TopBar", hud, {0.5f, 1}, {0, -120}, {1000, 200});
  top->AddComponent<Image>()->cornerRadius = 24;
  GameObject* bar = Element("TargetSlider", top, {0.5f, 0.5f}, {0, 0}, {800, 40});
  bar->AddComponent<Image>();
  auto* slider = bar->AddComponent<Slider>();
  GameObject* fill = Element("SlideFill", bar, {0, 0}, {0, 0}, {0, 0});
  fill->AddComponent<Image>();
  GameObject* handle = Element("SlideHandle", bar, {0, 0}, {0, 0}, {60, 60});
  handle->AddComponent<Image>();
  slider->fillRect = RectTransform::Of(fill);
  slider->handleRect = RectTransform::Of(handle);
  slider->SetValue(0.4f);
  Label("CurrentStage", top, {0, 0.5f}, {80, 60}, "STAGE1");
  Label("NextStage", top, {1, 0.5f}, {-80, 60}, "STAGE2");

  for (int i = 0; i < 8; ++i) {
    // Two columns and four rows: i / 2 is an integer division, so cards 0 and 1 share y = 500 and
    // cards 6 and 7 end at y = -250. The step of 250 leaves 30 units between cards 220 high.
    float x = (i % 2) ? 260.0f : -260.0f, y = 500.0f - 250.0f * (i / 2);
    GameObject* card = Element("Card" + std::to_string(i), hud, {0.5f, 0.5f}, {x, y}, {480, 220});
    card->AddComponent<Image>()->cornerRadius = 16;
    Element("Icon", card, {0, 0.5f}, {70, 0}, {100, 100})->AddComponent<Image>()->sprite = "icon";
    Label("Title", card, {0.5f, 0.5f}, {40, 40}, "Card");
    GameObject* button = Element("Button", card, {0.5f, 0}, {40, 50}, {200, 70});
    button->AddComponent<Image>();
    // The empty listener gives a click something to call while adding next to no work of its own.
    button->AddComponent<Button>()->onClick.AddListener([] {});
  }
  Label("TargetCount", hud, {0.5f, 0.5f}, {0, -600}, "12");
  Label("Left", hud, {0.5f, 0.5f}, {0, -680}, "LEFT");
}

// Down on the first card's button on odd frames, up on even ones.
class TapEveryOtherFrame : public InputSource {
 public:
  void Poll(uint64_t frame, double, std::vector<InputEvent>& out) override {
    // Centre of card 0's button in screen pixels, with y upwards and HUD units halved. The card is
    // at (-260, 500), its bottom edge 110 lower, the button (40, 50) from there: (-220, 440) in
    // units, (-110, 220) in pixels, so (160, 700) from the corner. Moving the card or button in
    // BuildHud means changing this too.
    Vec2 at{270 - 130 + 20, 480 + 250 - 55 + 25};
    out.push_back({frame % 2 ? InputEvent::Type::PointerDown : InputEvent::Type::PointerUp, at});
  }
};

void BM_EmptyFrame(benchmark::State& state) {
  Log::SetConsoleEnabled(false);
  Engine eng;
  // These frames run before the timed loop, which keeps first-frame work out of the result.
  eng.RunFrames(2);
  for (auto _ : state) eng.RunFrame();
}
BENCHMARK(BM_EmptyFrame);

void BM_HudLayout(benchmark::State& state) {
  Log::SetConsoleEnabled(false);
  Engine eng;
  BuildHud();
  UiSystem& ui = eng.System<UiSystem>();
  eng.RunFrames(2);
  // The HUD does not change between passes, so this is the cost of a repeated layout, not of the
  // first one.
  for (auto _ : state) ui.Layout();
}
BENCHMARK(BM_HudLayout);

void BM_HudHitTest(benchmark::State& state) {
  Log::SetConsoleEnabled(false);
  Engine eng;
  BuildHud();
  UiSystem& ui = eng.System<UiSystem>();
  eng.RunFrames(2);
  int i = 0;
  for (auto _ : state) {
    // Successive points land far apart instead of testing one spot: i = 20 gives (200, 860).
    Vec2 at{static_cast<float>((i * 37) % 540), static_cast<float>((i * 91) % 960)};
    // Keeps the compiler from dropping a call whose result is otherwise unused.
    benchmark::DoNotOptimize(ui.RaycastTop(at));
    ++i;
  }
}
BENCHMARK(BM_HudHitTest);

void BM_HudDrawList(benchmark::State& state) {
  Log::SetConsoleEnabled(false);
  Engine eng;
  BuildHud();
  UiSystem& ui = eng.System<UiSystem>();
  eng.RunFrames(2);
  // Declared outside the loop so its storage can be reused from pass to pass and its size read
  // afterwards.
  std::vector<UiDrawItem> items;
  for (auto _ : state) {
    ui.BuildDrawList(items);  // lays out first, as the render step does
    benchmark::DoNotOptimize(items.data());
  }
  state.counters["items"] = static_cast<double>(items.size());
}
BENCHMARK(BM_HudDrawList);

void BM_HudFrame(benchmark::State& state) {
  Log::SetConsoleEnabled(false);
  Engine eng;
  BuildHud();
  eng.RunFrames(2);
  for (auto _ : state) eng.RunFrame();
}
BENCHMARK(BM_HudFrame);

void BM_HudFrameWithTaps(benchmark::State& state) {
  Log::SetConsoleEnabled(false);
  Engine eng;
  BuildHud();
  // Set before the two untimed frames, so they already carry input. A tap spans two frames, and
  // the reported time averages press and release frames.
  eng.SetInputSource(std::make_unique<TapEveryOtherFrame>());
  eng.RunFrames(2);
  for (auto _ : state) eng.RunFrame();
}
BENCHMARK(BM_HudFrameWithTaps);

}  // namespace

int main(int argc, char** argv) {
  // Rows find their benchmarks by registered name, so renaming a function above means editing its
  // row.
  return benchsupport::Run(argc, argv, {
      {"HUD frame over the empty frame", "BM_HudFrame", "BM_EmptyFrame", 1, 1},
      {"HUD frame with a press or release over the empty frame", "BM_HudFrameWithTaps", "BM_EmptyFrame", 1, 1},
  });
}
