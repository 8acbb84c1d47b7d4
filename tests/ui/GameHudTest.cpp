// The shipped HUD in the shipped Game scene: the count, the banner, the touch-to-start
// prompt tapped with the pointer, the progress bar and the settings popup.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/ClipAnimation.h"
#include "engine/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "framework/GamePreferences.h"
#include "framework/SoundManager.h"
#include "tests/ui/HudFixture.h"
#include "ui/UI_SettingPopup.h"
#include "ui/UI_TargetProgress.h"

namespace {

using engine::Color;

// Finds the HUD's parts by element name in the loaded scene, so renaming one of them in the
// template breaks these tests. The game is driven through the game manager and through taps, and
// the result is read from the elements.
class GameHudTest : public uitest::HudFixture {
 protected:
  engine::Text* Count() { return Element<engine::Text>("TargetCount"); }
  engine::Image* Prompt() { return Element<engine::Image>("TouchToStart"); }
  engine::Button* StartButton() { return Element<engine::Button>("TouchToStartButton"); }
  engine::ClipAnimation* Banner() { return Element<engine::ClipAnimation>("StageClear"); }
  engine::Slider* Bar() { return Element<engine::Slider>("TargetSlider"); }
  engine::Image* Marker() { return Element<engine::Image>("StageClearPoint"); }
  UI_TargetProgress* Progress() { return Hud()->targetProgress.Get(); }
  // Compares with a tolerance because the expected colours are rounded to three digits: the hex
  // byte C2 is 194 / 255 = 0.7608, written as 0.761 in the test.
  static bool Same(const Color& a, const Color& b) {
    return std::abs(a.r - b.r) < 1e-3f && std::abs(a.g - b.g) < 1e-3f && std::abs(a.b - b.b) < 1e-3f &&
           std::abs(a.a - b.a) < 1e-3f;
  }
};

TEST_F(GameHudTest, CountsDownWithAPulseAndShowsTheBannerAtZero) {
  StartGame(9);  // clear count 5
  ASSERT_EQ(game().stageClearCount(), 5);
  EXPECT_EQ(Count()->text, "5");
  EXPECT_TRUE(Count()->gameObject()->activeInHierarchy());
  EXPECT_TRUE(Element<engine::Text>("Left")->gameObject()->activeInHierarchy());
  EXPECT_EQ(Banner()->playingClip(), "HideStageClear");
  EXPECT_EQ(Banner()->transform()->localScale().x, 0);  // the first stage's hide shows nothing

  for (int left = 4; left >= 1; --left) {
    game().IsBrokenObject();
    EXPECT_EQ(Count()->text, std::to_string(left));
    // Two frames after a break the pulse is clearly visible, and six frames later the scale must
    // be back at 1. Each pulse is therefore over before the next break starts another.
    Frames(2);
    EXPECT_GT(Count()->transform()->localScale().x, 1.05f) << "pulse after " << 5 - left << " breaks";
    Frames(6);
    EXPECT_NEAR(Count()->transform()->localScale().x, 1, 1e-4);
  }
  // The fifth break brings the count to zero, which hides the number and its label and plays the
  // banner.
  game().IsBrokenObject();
  EXPECT_FALSE(Count()->gameObject()->activeSelf());
  EXPECT_FALSE(Element<engine::Text>("Left")->gameObject()->activeSelf());
  EXPECT_EQ(Banner()->playingClip(), "ShowStageClear");
  Frames(40);
  EXPECT_NEAR(Banner()->transform()->localScale().x, 1, 1e-3);
  EXPECT_NEAR(Banner()->gameObject()->GetComponent<engine::Image>()->color.a, 1, 1e-3);

  // Remembers how far the banner has played; a restart by the next break would throw the time back
  // below this.
  const float before = Banner()->time();
  game().IsBrokenObject();  // a sixth break moves only the bar
  EXPECT_FALSE(Count()->gameObject()->activeSelf());
  // The count is hidden at zero without being rewritten, so the text still holds the last number
  // shown.
  EXPECT_EQ(Count()->text, "1");
  EXPECT_NEAR(Bar()->value(), 6.0f / 9.0f, 1e-5);
  EXPECT_GE(Banner()->time(), before);  // not restarted
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

TEST_F(GameHudTest, ThePromptFadesInAndATapStartsThePlay) {
  StartGame();
  engine::Button* button = StartButton();
  EXPECT_TRUE(button->gameObject()->activeSelf());
  EXPECT_FALSE(button->interactable());  // first stage: as the template has it
  EXPECT_LT(Prompt()->color.a, 0.5f);
  Frames(30);
  EXPECT_NEAR(Prompt()->color.a, 1, 1e-4);
  EXPECT_TRUE(button->interactable());

  Tap(Prompt()->gameObject());
  // A tap locks the button at once, so a second tap during the fade-out cannot start the stage
  // again. The object itself stays active until the fade has ended.
  EXPECT_FALSE(button->interactable());
  EXPECT_TRUE(engine::Tweens::IsTweening(Prompt()));
  Frames(30);
  EXPECT_NEAR(Prompt()->color.a, 0, 1e-4);
  EXPECT_FALSE(button->gameObject()->activeSelf());  // presses now reach the scene

  // A later stage: the button is back at once but cannot be tapped before the fade-in ends.
  game().GoNextStage();
  EXPECT_TRUE(button->gameObject()->activeSelf());
  // Half of the 30 frame fade-in. The button object is active and visible by now, but a tap must
  // change nothing yet.
  Frames(15);
  EXPECT_FALSE(button->interactable());
  Tap(Prompt()->gameObject());
  EXPECT_TRUE(button->gameObject()->activeSelf());
  Frames(15);
  EXPECT_TRUE(button->interactable());
}

TEST_F(GameHudTest, ATapDuringTheFadeInStopsItAndFadesOutFromWhereItWas) {
  StartGame();
  engine::Button* button = StartButton();
  // A template whose button is tappable from the start, as the first stage allows.
  game().GoNextStage();
  // Forces the button tappable while the fade-in still runs, a state in which the later stages do
  // not leave it themselves.
  button->SetInteractable(true);
  Frames(24);
  const engine::Vec2 at = engine::RectTransform::Of(Prompt()->gameObject())->screenRect().center();
  // Press and release are queued one frame apart, so that the prompt's alpha can be read between
  // them, just before the click takes effect.
  script->Add(frame() + 1, {engine::InputEvent::Type::PointerDown, at});
  eng.RunFrame();
  const float mid = Prompt()->color.a;
  // The fade has to be properly under way: near 0 or 1 the checks below could not tell a fade-out
  // that starts from `mid` from one that starts at full alpha.
  ASSERT_GT(mid, 0.05f);
  ASSERT_LT(mid, 0.95f);
  script->Add(frame() + 1, {engine::InputEvent::Type::PointerUp, at});
  eng.RunFrame();  // the click comes before this frame's tweens: the fade-out starts from `mid`
  EXPECT_FALSE(button->interactable());
  // After a single frame the alpha is already below `mid`. A fade-in still running would have
  // raised it, and a fade-out from 1 would still stand above it.
  EXPECT_LT(Prompt()->color.a, mid);
  Frames(40);
  EXPECT_NEAR(Prompt()->color.a, 0, 1e-4);
  EXPECT_FALSE(button->interactable());  // the stopped fade-in never completed
  EXPECT_FALSE(button->gameObject()->activeSelf());
}

// The mark's place and its light follow different rules. It is placed at the clear count but
// lights once the bar reaches six tenths. With 10 objects both fall on break 6; with 13 the clear
// count is 7, but 7/13 is 0.54 and 8/13 is 0.62, so it lights at break 8.
TEST_F(GameHudTest, TheClearMarkSitsAtTheClearCountAndLightsAtSixTenths) {
  struct Case {
    int objects, clearCount, lightsOn;
  };
  StartGame();
  for (Case c : {Case{10, 6, 6}, Case{13, 7, 8}}) {
    // The new object count is set before the stage change, which then builds the stage and places
    // the mark from it.
    SetStageCounts(c.objects);
    game().GoNextStage();
    ASSERT_EQ(game().stageClearCount(), c.clearCount);
    const float w = engine::RectTransform::Of(Bar()->gameObject())->rect().width;
    // The anchored position counts from the bar's centre, so its left end is -w/2. For 6 of 10
    // objects the mark stands at -0.5w + 0.6w = 0.1w.
    const float x = -0.5f * w + float(c.clearCount) / float(c.objects) * w;
    EXPECT_NEAR(Marker()->rectTransform()->anchoredPosition().x, x, 1e-3) << c.objects;
    EXPECT_NEAR(Element<engine::Text>("NextStage")->rectTransform()->anchoredPosition().x, x, 1e-3);
    EXPECT_EQ(Bar()->value(), 0);

    for (int k = 1; k <= c.objects; ++k) {
      game().IsBrokenObject();
      // Reaching the threshold exactly counts as lit: 6 of 10 is just six tenths.
      const bool lit = k >= c.lightsOn;
      EXPECT_EQ(Same(Marker()->color, Progress()->nextStageColor), lit) << c.objects << " objects, break " << k;
      EXPECT_EQ(Same(Marker()->color, Progress()->darkColor), !lit) << c.objects << " objects, break " << k;
      auto* label = Element<engine::Text>("NextStage")->gameObject();
      EXPECT_EQ(engine::Tweens::IsTweening(label), k == c.lightsOn) << "pulses once, break " << k;
      // Lets the label's pulse finish before the next break, so that a running tween can only come
      // from the break being checked.
      Frames(40);
    }
    EXPECT_NEAR(Bar()->value(), 1, 1e-5);
  }
}

TEST_F(GameHudTest, StageLabelsAndColoursFollowTheCurrentAndNextTheme) {
  StartGame();
  struct Case {
    Define::MapColor theme;
    const char* hex;
  } cases[] = {{Define::MapColor::Blue, "#1EB0F9"},
               {Define::MapColor::Yellow, "#FFC239"},
               {Define::MapColor::Purple, "#BB5DF9"},
               {Define::MapColor::Default, "#BB5DF9"}};
  // The default theme has no colour of its own and shares purple's.
  for (auto c : cases) EXPECT_STREQ(UI_TargetProgress::GetHexColor(c.theme), c.hex);

  // Sets the themes and the stage number directly and calls Init again, which repaints the bar
  // without building a stage.
  game().currentMapColor = Define::MapColor::Yellow;
  game().nextMapColor = Define::MapColor::Purple;
  game().SetFakeStageNum(4);
  Progress()->Init();
  const Color yellow{1.0f, 0.761f, 0.224f, 1}, purple{0.733f, 0.365f, 0.976f, 1};
  // Parts for the stage being played take the current theme, here yellow; the handle and the
  // labels ahead take the next one, purple.
  for (const char* name : {"SlideFill", "StartPoint"}) EXPECT_TRUE(Same(Element<engine::Image>(name)->color, yellow));
  EXPECT_TRUE(Same(Element<engine::Image>("SlideHandle")->color, purple));
  EXPECT_TRUE(Same(Element<engine::Text>("CurrentStage")->color, yellow));
  for (const char* name : {"NextStage", "Max"}) EXPECT_TRUE(Same(Element<engine::Text>(name)->color, purple));
  // Stage numbers count from zero but are shown from one: 4 appears as STAGE5 and the stage after
  // it as STAGE6.
  EXPECT_EQ(Element<engine::Text>("CurrentStage")->text, "STAGE5");
  EXPECT_EQ(Element<engine::Text>("NextStage")->text, "STAGE6");
  EXPECT_EQ(Element<engine::Text>("Max")->text, "MAX");  // the template's wording stays
}

TEST_F(GameHudTest, AStageWithoutCountableObjectsKeepsTheMarkAtTheStart) {
  StartGame();
  // With a maximum of 0 the mark's share of the bar would be a division by zero. It has to fall
  // back to the left end, -w/2, and not to a position that is not a number.
  game().objMaxCount = 0;
  Progress()->Init();
  const float w = engine::RectTransform::Of(Bar()->gameObject())->rect().width;
  EXPECT_EQ(Progress()->maxValue, 0);
  EXPECT_NEAR(Marker()->rectTransform()->anchoredPosition().x, -0.5f * w, 1e-4);
  EXPECT_EQ(Bar()->value(), 0);
  Frames(2);
  EXPECT_TRUE(Marker()->rectTransform()->onScreen());
}

TEST_F(GameHudTest, TheLayoutFitsPortraitAndLandscapeWindowsWithoutOverlaps) {
  StartGame();
  // Gives the prompt's fade-in and the start animations time to end, so that the layout is
  // measured at rest.
  Frames(40);
  const char* parts[] = {"SettingButton", "CurrentStage", "NextStage", "Max", "TargetSlider",
                         "TargetCount",   "Left",         "TouchToStart"};
  for (engine::Vec2 screen : {engine::Vec2{540, 960}, engine::Vec2{1080, 2400}, engine::Vec2{768, 1024},
                              engine::Vec2{1920, 1080}, engine::Vec2{960, 540}}) {
    engine::Screen::SetSize(int(screen.x), int(screen.y));
    // Lays out at once for the new size, so the rectangles can be read without running a frame.
    engine::UiSystem::Get().Layout();
    std::vector<engine::UiRect> rects;
    for (const char* name : parts) {
      engine::UiRect r = engine::RectTransform::Of(Element<engine::Graphic>(name)->gameObject())->screenRect();
      EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.width <= screen.x && r.y + r.height <= screen.y)
          << name << " leaves a " << screen.x << " x " << screen.y << " window";
      rects.push_back(r);
    }
    // Starts the inner loop after i, so each pair is compared once and no part with itself.
    for (std::size_t i = 0; i < rects.size(); ++i)
      for (std::size_t j = i + 1; j < rects.size(); ++j) {
        const engine::UiRect &a = rects[i], &b = rects[j];
        // The comparisons are strict, so parts that merely share an edge do not count as
        // overlapping.
        const bool overlap = a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
        EXPECT_FALSE(overlap) << parts[i] << " and " << parts[j] << " overlap at " << screen.x << " x " << screen.y;
      }
  }
}

TEST_F(GameHudTest, AReloadLeavesOneRootOneHudAndOneSubscription) {
  StartGame();
  // The number of subscribers with one HUD loaded is the yardstick: a handler left behind by the
  // old HUD would make the count after the reload larger.
  const std::size_t listeners = game().brokenEvent.size();
  Managers::Clear();
  ASSERT_TRUE(engine::LoadScene("Game"));
  // The game starts one second after the first frame, so 62 frames carry the reloaded scene past
  // its start.
  Frames(62);
  int roots = 0;
  for (engine::GameObject* r : eng.world().roots()) roots += r->name() == "@UI_Root";
  EXPECT_EQ(roots, 1);
  // Inactive children are included, so a second HUD that was merely switched off would be found
  // too.
  EXPECT_EQ(engine::FindObject("@UI_Root")->GetComponentsInChildren<UI_GameScene>(true).size(), 1u);
  EXPECT_EQ(Managers::UI().sceneUI(), Hud());
  EXPECT_EQ(game().brokenEvent.size(), listeners);  // nothing left over from the first HUD
  // Subscribing again must replace the earlier handlers and not add to them, or each break would
  // be handled several times.
  Hud()->SetEvent();
  Hud()->SetEvent();
  EXPECT_EQ(game().brokenEvent.size(), listeners);
}

TEST_F(GameHudTest, TheGearOpensSettingsThatStoreTheSwitchesAndCloseOnATapOutside) {
  StartGame();
  Frames(30);
  Tap(Element<engine::Button>("SettingButton")->gameObject());
  ASSERT_EQ(Managers::UI().popupCount(), 1);
  engine::GameObject* popup = engine::FindObject("@UI_Root")->GetComponentInChildren<UI_SettingPopup>()->gameObject();
  EXPECT_EQ(popup->GetComponent<engine::Canvas>()->sortingOrder, 10);
  EXPECT_TRUE(StartButton()->interactable());  // nothing pauses

  Tap(Find<engine::Button>(popup, "SoundToggle")->gameObject());
  Tap(Find<engine::Button>(popup, "VibrateToggle")->gameObject());
  engine::Preferences& prefs = GamePreferences::Current();
  // The fallback passed here is 1, so reading 0 shows that the tap really stored the switch; a
  // missing entry would read as on.
  EXPECT_EQ(prefs.GetInt("IsOnSound", 1), 0);
  EXPECT_EQ(prefs.GetInt("IsOnVibrate", 1), 0);
  EXPECT_FALSE(Managers::Sound().isSoundOn);
  EXPECT_EQ(Find<engine::Text>(popup, "SoundState")->text, "OFF");

  // The title lies within the panel, so this tap must not count as one outside it.
  Tap(Find<engine::Text>(popup, "Title")->gameObject());  // inside the panel: stays open
  EXPECT_EQ(Managers::UI().popupCount(), 1);
  TapAt({40, 40});  // outside the panel
  EXPECT_EQ(Managers::UI().popupCount(), 0);
  // Closing gives the sorting order back, so the next popup opens at 10 again and the number does
  // not climb with each opening.
  EXPECT_EQ(Managers::UI().order(), 10);
  EXPECT_TRUE(StartButton()->interactable());

  Tap(Element<engine::Button>("SettingButton")->gameObject());
  // Looked up again, because the earlier pointer belongs to the popup that was closed.
  popup = engine::FindObject("@UI_Root")->GetComponentInChildren<UI_SettingPopup>()->gameObject();
  EXPECT_EQ(Find<engine::Text>(popup, "VibrateState")->text, "OFF");  // read back from the store
  Tap(Find<engine::Button>(popup, "CloseButton")->gameObject());
  EXPECT_EQ(Managers::UI().popupCount(), 0);
}

}  // namespace
