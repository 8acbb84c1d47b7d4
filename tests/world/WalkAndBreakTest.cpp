// The shipped game end to end: the character walks into the furniture of the first stage with
// its bat out, the furniture takes hits and breaks, the breaks count toward the clear.
#include <gtest/gtest.h>

#include <memory>

#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/SceneLoader.h"
#include "framework/GamePreferences.h"
#include "framework/Managers.h"
#include "game/GameLibrary.h"
#include "game/GameManager.h"
#include "world/BrokenObject.h"
#include "world/BrokenParts.h"

namespace {

// Runs the game without a window and steers it with scripted pointer events, so the character
// moves by the same input path as in play.
class WalkAndBreakTest : public ::testing::Test {
 protected:
  // The game's types are registered before a test loads a scene that uses them. The engine takes
  // over the input source, and the plain pointer kept here is for adding events later.
  WalkAndBreakTest() {
    smashroom::RegisterGameTypes();
    auto input = std::make_unique<engine::ScriptedInput>();
    script = input.get();
    eng.SetInputSource(std::move(input));
  }
  // Queues an event for an absolute frame number, so callers add their offset to the current frame
  // count. The position may be left out, as for the release.
  void At(uint64_t frame, engine::InputEvent::Type type, float x = -1, float y = -1) {
    engine::InputEvent e;
    e.type = type;
    e.position = {x, y};
    script->Add(frame, e);
  }
  engine::Engine eng{engine::EngineSettings{true, 1, 60}};
  engine::LogCapture log;
  engine::ScriptedInput* script = nullptr;
};

TEST_F(WalkAndBreakTest, TheCharacterWalksIntoTheTableAndSmashesWhatItsBatTouches) {
  // The stage number is a stored preference, so it is set before the scene loads to make the run
  // begin at the first stage.
  GamePreferences::Current().SetInt("StageNum", 0);
  ASSERT_TRUE(engine::LoadScene("Game"));
  eng.RunFrames(62);
  GameManager& game = Managers::Game();
  game.StageStart();
  // Waits for the start to take effect, but gives up after 600 frames so that a stage that never
  // starts fails the assertion instead of hanging.
  for (int i = 0; i < 600 && !game.isStageStart(); ++i) eng.RunFrames(1);
  ASSERT_TRUE(game.isStageStart());
  std::vector<BrokenObject*> props = eng.world().FindObjectsOfType<BrokenObject>();
  ASSERT_FALSE(props.empty());

  // Straight up the screen, away from the camera: the table stands four metres ahead.
  const uint64_t now = eng.time().frameCount;
  // Press at y = 300, then drag to 420: a pull of 120 straight up with no sideways part. The
  // release comes at now + 300, so the pull lasts for nearly the whole loop below, which ends
  // early at the first break.
  At(now + 2, engine::InputEvent::Type::PointerDown, 270, 300);
  At(now + 3, engine::InputEvent::Type::PointerMove, 270, 420);
  At(now + 300, engine::InputEvent::Type::PointerUp);
  int lost = 0;
  for (int i = 0; i < 300 && game.ojbBrokenCount == 0; ++i) eng.RunFrames(1);
  for (BrokenObject* b : props) lost += b->maxHp - b->currentHp;
  EXPECT_GT(lost, 0) << "the bat never touched a breakable";
  EXPECT_GE(game.ojbBrokenCount, 1);
  int broken = 0, flying = 0;
  for (BrokenObject* b : props) {
    broken += b->isBroken;
    // A part counts as flying once its body is no longer kinematic; parts without a body are
    // skipped.
    for (BrokenParts* part : b->gameObject()->GetComponentsInChildren<BrokenParts>())
      flying += part->rigid && !part->rigid->isKinematic();
  }
  EXPECT_EQ(broken, game.ojbBrokenCount);
  EXPECT_GT(flying, 0) << "the first thing in the way bursts into pieces";
  // Two more seconds let the pieces fall and the game carry on before the log is checked for
  // errors and data or animation messages.
  eng.RunFrames(120);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
  EXPECT_EQ(log.Count("DATA: "), 0);
  EXPECT_EQ(log.Count("ANIM: "), 0);
}

}  // namespace
