/*
 * Runs the in-game HUD. Init binds the elements, subscribes to the broken event and finds the
 * progress bar; ReadyForGameStart then resets the HUD for a new stage. From there each broken
 * event moves the bar and lowers targetCount, until zero swaps the count for the stage-clear
 * banner. A tap on the start prompt fades it out and shows the opening.
 */
#include "ui/UI_GameScene.h"

#include <fmt/format.h>

#include "engine/ClipAnimation.h"
#include "engine/Log.h"
#include "engine/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"
#include "framework/Managers.h"
#include "framework/SceneManagerEx.h"
#include "framework/SceneManagerEx.h"
#include "game/GameManager.h"
#include "ui/Extension.h"
#include "ui/UIManager.h"
#include "ui/UI_SettingPopup.h"
#include "ui/UI_TargetProgress.h"

namespace {
constexpr float kPromptFade = 0.5f;

void SetActive(engine::Component* element, bool active) {
  if (element) element->gameObject()->SetActive(active);
}
}  // namespace

void UI_GameScene::Init() {
  UI_Scene::Init();
  Binding();
  SetEvent();

  targetProgress = Util::FindChild<UI_TargetProgress>(gameObject());
  // The bar's elements are bound here because its Init, called from ReadyForGameStart, looks them
  // up.
  if (UI_TargetProgress* bar = targetProgress.Get())
    bar->Binding();
  else
    engine::Log::Warning("UI_GameScene: '{}' has no direct child with a UI_TargetProgress; the HUD shows no progress bar",
                         gameObject()->name());

  if (engine::Image* panel = GetImage(StageChangePanel)) {
    // With raycasts off, the panel does not take taps meant for the elements under it.
    panel->raycastTarget = false;
    panel->color = Util::alpha;
  }
}

void UI_GameScene::Binding() {
  Bind<engine::Text, Texts>();
  Bind<engine::Button, Buttons>();
  Bind<engine::Image, Images>();
}

// Runs after Binding, since the button is looked up among the bound elements.
void UI_GameScene::SetEvent() {
  Managers::Game().brokenEvent.Add(this, &UI_GameScene::SetCurrentValue);
  if (engine::Button* button = GetButton(TouchToStartButton))
    Extension::AddButtonEvent(button, this, &UI_GameScene::OnClickTouchToStart);
}

void UI_GameScene::ReadyForGameStart() {
  if (UI_TargetProgress* bar = targetProgress.Get()) bar->Init();
  SetMaxTargetCount();
  SetEnableTouchToStartButton(true);
  HideStageClear();
}

void UI_GameScene::SetMaxTargetCount() {
  targetCount = Managers::Game().stageClearCount();
  if (engine::Text* count = GetText(TargetCount)) {
    // The last break of a stage hides both texts, so they have to be switched on again for the
    // next one.
    SetActive(count, true);
    count->text = fmt::format("{0}", targetCount);
  }
  SetActive(GetText(Left), true);
}

void UI_GameScene::SetEnableTouchToStartButton(bool enable) {
  engine::Image* prompt = GetImage(TouchToStart);
  // Held as a Ref because the lambdas below run when the fade ends, by which time the button may
  // have been destroyed.
  engine::Ref<engine::Button> button = GetButton(TouchToStartButton);
  // A stopped fade's completion never runs, so a tap during the fade-in cannot make the
  // button interactable behind the fade-out.
  if (prompt) engine::Tweens::Kill(prompt);

  if (enable) {
    // The button is visible from the start of the fade but accepts taps only when the fade
    // completes, 0.5 s later. With no prompt image to fade, it is ready at once.
    SetActive(button.Get(), true);
    auto ready = [button] {
      if (button) button->SetInteractable(true);
    };
    if (prompt)
      engine::Tweens::Fade(prompt, 1, kPromptFade).SetEase(engine::Ease::InExpo).SetOwner(this).OnComplete(ready);
    else
      ready();
    return;
  }
  // Switched off before the fade starts, so a second tap during the fade-out cannot show the
  // opening again.
  if (button) button->SetInteractable(false);
  auto hide = [button] { SetActive(button.Get(), false); };
  if (prompt)
    engine::Tweens::Fade(prompt, 0, kPromptFade).SetEase(engine::Ease::InExpo).SetOwner(this).OnComplete(hide);
  else
    hide();
}

void UI_GameScene::OnClickTouchToStart() {
  SetEnableTouchToStartButton(false);
  Managers::Game().ShowOpening();
}

void UI_GameScene::SetCurrentValue(float _currentRatio) {
  if (UI_TargetProgress* bar = targetProgress.Get()) bar->SetProgressValue(_currentRatio);
  // Breaks beyond the goal still move the bar, but must not take the count below zero or replay
  // the banner.
  if (targetCount == 0) return;
  --targetCount;
  if (targetCount == 0) {
    SetActive(GetText(TargetCount), false);
    SetActive(GetText(Left), false);
    ShowStageClear();
    return;
  }
  if (engine::Text* count = GetText(TargetCount)) count->text = fmt::format("{0}", targetCount);
  PulseCount();
}

void UI_GameScene::PulseCount() {
  engine::Text* count = GetText(TargetCount);
  if (!count) return;
  engine::Transform* t = count->transform();
  // Breaks can follow each other faster than the 0.1 s pulse (0.05 s up, 0.05 s back). Stopping
  // the old tween and resetting the scale to 1 keeps a pulse cut off halfway from leaving the text
  // enlarged.
  engine::Tweens::Kill(t);
  t->SetLocalScale(engine::Vec3(1));
  engine::Tweens::Scale(t, engine::Vec3(1.4f), 0.05f).SetLoops(2, engine::LoopType::Yoyo);
}

void UI_GameScene::ShowStageClear() { PlayBanner("ShowStageClear"); }

void UI_GameScene::HideStageClear() { PlayBanner("HideStageClear"); }

void UI_GameScene::PlayBanner(const char* clip) {
  engine::Image* banner = GetImage(StageClear);
  if (!banner) return;
  // Needed for the hide clip too, as the animation that plays it sits on the banner object itself.
  banner->gameObject()->SetActive(true);
  if (auto* anim = banner->gameObject()->GetComponent<engine::ClipAnimation>())
    anim->Play(clip);
  else
    engine::Log::Warning("UI_GameScene: the banner 'StageClear' has no clip animation to play \"{}\"", clip);
}

void UI_GameScene::HideStageChangePanel() {
  engine::Ref<engine::Image> panel = GetImage(StageChangePanel);
  if (!panel) return;
  // The panel is gone after 0.4 s: a 0.3 s wait, then a 0.1 s fade. The Ref in the lambda covers a
  // panel destroyed in the meantime.
  engine::Tweens::Fade(panel.Get(), 0, 0.1f).SetDelay(0.3f).OnComplete([panel] {
    if (panel) panel->raycastTarget = false;
  });
}

void UI_GameScene::ShowSettingPopup() {
  // Any open popup blocks this one, so repeated taps cannot stack a second copy.
  if (Managers::UI().popupCount() > 0) return;
  Managers::UI().ShowPopupUI<UI_SettingPopup>();
}

void UI_GameScene::MoveScene() {
  Managers::Scene().LoadScene(Define::Scene::Game);
}
