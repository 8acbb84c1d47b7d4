/*
 * Drives the stage progress bar. Binding has to run before Init, which recolours the bar for the
 * current and next stage and empties the slider. SetProgressValue then moves the slider and, the
 * first time the value reaches the clear ratio, highlights the mark and pulses the next stage's
 * label. The isStageClear flag links the two: the first crossing sets it and Init releases it.
 */
#include "ui/UI_TargetProgress.h"

#include <fmt/format.h>

#include <cmath>

#include "engine/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "framework/Managers.h"
#include "game/GameManager.h"

namespace {
// The colour switch and the pulse wait for this share, whatever the mark shows.
constexpr float kClearRatio = 0.6f;

// A string that cannot be parsed as a colour falls back to white.
engine::Color ThemeColor(Define::MapColor color) {
  return engine::ParseHtmlColor(UI_TargetProgress::GetHexColor(color)).value_or(engine::Color::White());
}

void Paint(engine::Graphic* graphic, const engine::Color& color) {
  if (graphic) graphic->color = color;
}
}  // namespace

void UI_TargetProgress::Start() {
  // Init paints the mark with this colour to undo the highlight left by a cleared stage.
  if (engine::Image* mark = GetImage(StageClearPoint)) darkColor = mark->color;
}

void UI_TargetProgress::Binding() {
  Bind<engine::Text, Texts>();
  Bind<engine::Image, Images>();
  Bind<engine::Slider, Sliders>();
}

const char* UI_TargetProgress::GetHexColor(Define::MapColor color) {
  switch (color) {
    case Define::MapColor::Blue:
      return "#1EB0F9";
    case Define::MapColor::Yellow:
      return "#FFC239";
    default:
      return "#BB5DF9";
  }
}

// The share of all targets at which the stage counts as cleared: 12 of 20 gives 0.6. The casts
// avoid integer division, which would give 0 here, and an empty stage returns 0 instead of
// dividing by zero.
float UI_TargetProgress::ClearMark(int stageClearCount, int maxValue) {
  if (maxValue <= 0) return 0;
  return static_cast<float>(stageClearCount) / static_cast<float>(maxValue);
}

void UI_TargetProgress::Init() {
  GameManager& game = Managers::Game();
  currentStageColor = ThemeColor(game.currentMapColor);
  nextStageColor = ThemeColor(game.nextMapColor);

  Paint(GetImage(SlideFill), currentStageColor);
  Paint(GetImage(StartPoint), currentStageColor);
  Paint(GetImage(SlideHandle), nextStageColor);
  Paint(GetImage(StageClearPoint), darkColor);

  const int shown = game.fakeStageNum();
  if (engine::Text* current = GetText(CurrentStage)) {
    current->color = currentStageColor;
    // The stage number is zero-based: a value of 4 shows STAGE5 here and STAGE6 on the next label.
    current->text = fmt::format("STAGE{0}", shown + 1);
  }
  if (engine::Text* next = GetText(NextStage)) {
    next->color = nextStageColor;
    next->text = fmt::format("STAGE{0}", shown + 2);
  }
  Paint(GetText(Max), nextStageColor);

  maxValue = game.objMaxCount;
  if (engine::Slider* slider = GetSlider(TargetSlider)) slider->SetValue(0);
  PlaceClearMark(ClearMark(game.stageClearCount(), maxValue));
  isStageClear = false;
}

void UI_TargetProgress::PlaceClearMark(float share) {
  engine::Slider* slider = GetSlider(TargetSlider);
  if (!slider) return;
  const float w = engine::RectTransform::Of(slider->gameObject())->rect().width;
  // Offset from the middle of the bar, from -w/2 at share 0 to w/2 at share 1. A width of 400 and
  // a share of 0.6 give -200 + 240 = 40.
  const float x = -0.5f * w + share * w;
  for (engine::Graphic* g : {static_cast<engine::Graphic*>(GetImage(StageClearPoint)),
                             static_cast<engine::Graphic*>(GetText(NextStage))}) {
    if (!g) continue;
    engine::RectTransform* rt = g->rectTransform();
    rt->SetAnchoredPosition({x, rt->anchoredPosition().y});
  }
}

void UI_TargetProgress::SetProgressValue(float value) {
  if (engine::Slider* slider = GetSlider(TargetSlider)) slider->SetValue(value);
  // Written as a negated >= so that NaN also returns here; a plain "less than" test would let it
  // through. The flag keeps later breaks in the same stage from repeating the effect.
  if (!(value >= kClearRatio) || isStageClear) return;
  isStageClear = true;
  Paint(GetImage(StageClearPoint), nextStageColor);
  // Two yoyo loops grow the label to 1.5 and bring it back, 0.6 s in all.
  if (engine::Text* next = GetText(NextStage))
    engine::Tweens::Scale(next->transform(), engine::Vec3(1.5f), 0.3f).SetLoops(2, engine::LoopType::Yoyo);
}
