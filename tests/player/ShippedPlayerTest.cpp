// The shipped character in the shipped game scene: a scripted drag walks it, the bat pops in.
#include <gtest/gtest.h>

#include <memory>

#include "engine/Animator.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/SceneLoader.h"
#include "engine/Transform.h"
#include "engine/ui/Slider.h"
#include "framework/Managers.h"
#include "game/GameLibrary.h"
#include "game/GameManager.h"
#include "player/PlayerBalloon.h"
#include "player/PlayerController.h"
#include "player/WorldStressSlider.h"
#include "world/BrokenObject.h"

namespace {

// Runs the real game types and the shipped scene on an engine of its own, without the small
// templates that the other player tests build. The tests wait for the stage to start and then
// script a drag.
class ShippedPlayerTest : public ::testing::Test {
 protected:
  ShippedPlayerTest() {
    // The types have to be registered before a test loads the scene, which is built from them.
    smashroom::RegisterGameTypes();
    auto input = std::make_unique<engine::ScriptedInput>();
    // The engine takes ownership of the input in the next line; this plain pointer is kept for
    // adding events and is valid only as long as the engine holds that source.
    script = input.get();
    eng.SetInputSource(std::move(input));
  }
  // Takes an absolute frame number, so callers add the current frame count themselves. The default
  // position of -1, -1 serves a release, which has no position of its own.
  void At(uint64_t frame, engine::InputEvent::Type type, float x = -1, float y = -1) {
    engine::InputEvent e;
    e.type = type;
    e.position = {x, y};
    script->Add(frame, e);
  }
  // Headless, with a fixed seed and frame rate, so that frame counts in the tests mean the same on
  // each run.
  engine::Engine eng{engine::EngineSettings{.headless = true, .seed = 1, .targetFrameRate = 60}};
  engine::LogCapture log;
  engine::ScriptedInput* script = nullptr;
};

TEST_F(ShippedPlayerTest, ADragWalksTheCharacterWithItsBatOutAndTheBarBeside) {
  ASSERT_TRUE(engine::LoadScene("Game"));
  eng.RunFrames(62);  // the game starts one second after the first frame
  GameManager& game = Managers::Game();
  PlayerController* player = game.player.Get();
  ASSERT_NE(player, nullptr);
  EXPECT_EQ(player->gameObject()->tag(), "Player");
  ASSERT_NE(player->balloon.Get(), nullptr);
  engine::Transform* weapon = player->transform()->Find("Hand/Weapon");
  ASSERT_NE(weapon, nullptr);
  EXPECT_EQ(weapon->gameObject()->tag(), "Weapon");
  EXPECT_EQ(weapon->localScale(), engine::Vec3(0, 0, 0));
  engine::Vec3 start = player->transform()->position();

  game.StageStart();
  // Waits for the start instead of assuming a length for the zoom-out; the limit of 600 frames,
  // ten seconds, keeps a stage that never starts from hanging the test.
  for (int i = 0; i < 600 && !game.isStageStart(); ++i) eng.RunFrames(1);  // the zoom-out
  ASSERT_TRUE(game.isStageStart());
  EXPECT_TRUE(player->anim->GetBool("Upset"));
  EXPECT_FALSE(player->rigid->isKinematic());
  uint64_t now = eng.time().frameCount;
  At(now + 5, engine::InputEvent::Type::PointerDown, 270, 300);
  At(now + 6, engine::InputEvent::Type::PointerMove, 270, 400);  // screen up: away from the camera
  // The release falls between the two runs of 30 frames below: at frame 30 the drag is still held
  // and the character walks, at frame 60 it has been released for ten frames and stands idle.
  At(now + 50, engine::InputEvent::Type::PointerUp);
  eng.RunFrames(30);
  EXPECT_EQ(player->anim->currentState(), "UpsetMove");
  EXPECT_NEAR(weapon->localScale().x, 1, 1e-4);
  eng.RunFrames(30);
  engine::Vec3 end = player->transform()->position();
  // At the next test's rate of 60 pixels for 2 m/s, this 100 pixel drag gives about 3.3 m/s. Held
  // for 44 frames that is some 2.4 units, so 1.0 leaves a margin.
  EXPECT_GT(end.z - start.z, 1.0f);
  EXPECT_NEAR(end.x, start.x, 0.05f);
  EXPECT_EQ(player->anim->currentState(), "UpsetIdle");

  auto* bar = engine::FindObject("StressSlider")->GetComponent<WorldStressSlider>();
  EXPECT_NEAR(bar->transform()->position().x, end.x + bar->offest.x, 1e-4);
  EXPECT_NEAR(bar->stressSlider->transform()->localScale().y, 1, 1e-4);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
  EXPECT_EQ(log.Count("ANIM: "), 0);
  EXPECT_EQ(log.Count("DATA: "), 0);
}

}  // namespace

namespace {

// Walking into the table with the bat swinging smashes it, as a player would: every hit the
// bat lands counts against the table's hit points and the break against the stage.
TEST_F(ShippedPlayerTest, WalkingIntoTheTableWithTheBatSwingingBreaksIt) {
  ASSERT_TRUE(engine::LoadScene("Game"));
  eng.RunFrames(62);
  GameManager& game = Managers::Game();
  game.StageStart();
  for (int i = 0; i < 600 && !game.isStageStart(); ++i) eng.RunFrames(1);
  ASSERT_TRUE(game.isStageStart());
  BrokenObject* table = nullptr;
  // Picks the table by name among the breakable objects; with several of that name the last one
  // found would be used.
  for (BrokenObject* b : eng.world().FindObjectsOfType<BrokenObject>())
    if (b->gameObject()->name() == "Table") table = b;
  ASSERT_NE(table, nullptr);
  // The table must still be whole here, or the check after the walk would prove nothing.
  ASSERT_FALSE(table->isBroken);

  uint64_t now = eng.time().frameCount;
  At(now + 1, engine::InputEvent::Type::PointerDown, 270, 300);
  At(now + 2, engine::InputEvent::Type::PointerMove, 270, 360);  // straight at the table, 2 m/s
  // No release is queued, so the drag stays held until the table breaks or ten seconds have
  // passed.
  for (int i = 0; i < 600 && !table->isBroken; ++i) eng.RunFrames(1);
  EXPECT_TRUE(table->isBroken);
  // At least one, since the swinging bat may break other objects on the way.
  EXPECT_GE(game.ojbBrokenCount, 1);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
  EXPECT_EQ(log.Count("Stage0 in play"), 1);
}

}  // namespace
