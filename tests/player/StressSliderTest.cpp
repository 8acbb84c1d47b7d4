/*
 * Checks the stress bar that floats beside the character: where it stands, how it pops up and how
 * it fills. The fixture builds a world-space canvas with a slider child and moves it to a known
 * spot. Once given a player, the bar takes the player's position plus its offset as frames run.
 * The stage sequence empties the slider and grows it, and each break reported to the game manager
 * then raises its value.
 */
#include "player/WorldStressSlider.h"

#include <gtest/gtest.h>

#include "engine/Camera.h"
#include "engine/Transform.h"
#include "engine/ui/Canvas.h"
#include "tests/player/PlayerFixture.h"

namespace {

class StressSliderTest : public playertest::PlayerFixture {
 protected:
  StressSliderTest() {
    // The slider starts with a y scale of 0, so it is flat and unseen until the stage sequence
    // grows it.
    AddTemplate("Bar", R"({"components": [
      {"type": "Canvas", "fields": {"renderMode": "WorldSpace"}},
      {"type": "WorldStressSlider", "fields": {"stressSlider": "Slider"}}],
      "children": [{"name": "Slider", "scale": [1, 0, 1], "components": [
        {"type": "Slider", "fields": {"interactable": false, "direction": "BottomToTop"}}]}]})");
    bar = engine::Instantiate("Bar")->GetComponent<WorldStressSlider>();
    bar->transform()->SetPosition({5, 5, 5});
  }
  engine::Slider* slider() { return bar->stressSlider.Get(); }
  WorldStressSlider* bar = nullptr;
};

TEST_F(StressSliderTest, WithoutAPlayerTheBarStaysWhereItWasPut) {
  Frames(10);
  EXPECT_EQ(bar->transform()->position(), engine::Vec3(5, 5, 5));
}

TEST_F(StressSliderTest, FollowsTheCharacterAtItsOffset) {
  PlayerController* player = SpawnPlayer();
  player->transform()->SetPosition({1, 0, -3});
  bar->SetPlayer(player);
  Frames(1);
  engine::Vec3 p = bar->transform()->position();
  EXPECT_NEAR(p.x, 1 - 0.87f, 1e-5);
  EXPECT_NEAR(p.y, 0.24f, 1e-5);
  EXPECT_NEAR(p.z, -3 + 0.05f, 1e-5);
}

TEST_F(StressSliderTest, PopsUpEmptyAndFillsWithEachCountedBreak) {
  engine::GameObject* cam = engine::CreateObject("Main Camera");
  cam->SetTag("MainCamera");
  cam->AddComponent<engine::Camera>();
  Frames(1);
  game().GameStart();  // no stage table: only the main camera is taken
  // A leftover value, so that the 0 expected after the event shows a real reset.
  slider()->SetValue(0.7f);
  game().stageSequenceEvent.Raise();
  EXPECT_EQ(slider()->value(), 0);
  EXPECT_EQ(bar->gameObject()->GetComponent<engine::Canvas>()->worldCamera.Get(), cam->GetComponent<engine::Camera>());
  // Half of the one-second growth. An out-quadratic curve gives 1 - 0.5 x 0.5 = 0.75 here, between
  // the two bounds below.
  Frames(30);
  float half = slider()->transform()->localScale().y;
  EXPECT_GT(half, 0.5f);  // out-quadratic: past half-way at half time
  EXPECT_LT(half, 1.0f);
  Frames(30);
  EXPECT_NEAR(slider()->transform()->localScale().y, 1, 1e-5);

  game().objMaxCount = 10;
  // One break more than the maximum of 10: the eleventh would give 1.1 and has to stay at 1.
  for (int i = 1; i <= 11; ++i) {
    game().IsBrokenObject();
    EXPECT_NEAR(slider()->value(), std::min(i / 10.0f, 1.0f), 1e-6) << i;  // the slider clamps past 1
  }
}

}  // namespace
