// A HUD template with pieces missing: each is reported once and the stage stays startable.
#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "framework/Managers.h"
#include "game/GameManager.h"
#include "tests/framework/HubFixture.h"
#include "ui/UIManager.h"
#include "ui/UI_GameScene.h"

namespace {

class HudFaultsTest : public hubtest::HubFixture {};

TEST_F(HudFaultsTest, AHudWithoutItsBarAndPromptStillReadiesTheButton) {
  // The button starts with interactable false, so the true found further down can only come from
  // the code under test. In the same way the panel is given a visible red, and the zero alpha has
  // to be set on it.
  AddTemplate("UI_GameScene", R"({"components": [{"type": "UI_GameScene"}], "children": [
    {"name": "StageChangePanel", "components": [{"type": "Image", "fields": {"color": "#FF0000"}}]},
    {"name": "TouchToStartButton", "components": [{"type": "Image"},
                                                  {"type": "Button", "fields": {"interactable": false}}]}]})");
  UI_GameScene* hud = Managers::UI().ShowSceneUI<UI_GameScene>();
  ASSERT_NE(hud, nullptr);
  EXPECT_EQ(log.Count("has no direct child with a UI_TargetProgress"), 1);
  // The closing parenthesis is part of the text searched for, so the count for TouchToStart does
  // not take in a line about TouchToStartButton.
  for (const char* missing : {"StageClear", "TouchToStart", "LoadingPanel", "TargetCount", "Left"})
    EXPECT_EQ(log.Count(std::string("Failed to bind(") + missing + ")"), 1) << missing;
  auto* panel = engine::FindObject("StageChangePanel")->GetComponent<engine::Image>();
  EXPECT_FALSE(panel->raycastTarget);
  EXPECT_EQ(panel->color.a, 0);

  Managers::UI().InitForGameStart();
  auto* button = engine::FindObject("TouchToStartButton")->GetComponent<engine::Button>();
  EXPECT_TRUE(button->interactable());  // no prompt to fade: ready at once
  Managers::Game().objMaxCount = 2;
  hud->targetCount = 1;
  Managers::Game().IsBrokenObject();  // no bar, no banner: the count still goes down
  EXPECT_EQ(hud->targetCount, 0);
  Frames(2);
  // The two frames give work put off by the calls above its turn to run and log. The missing-piece
  // reports sit in this same log, so a count of zero also shows that they are not logged as
  // errors.
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

}  // namespace
