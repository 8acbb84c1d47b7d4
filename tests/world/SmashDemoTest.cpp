// The shipped smash demo: one sweep breaks the whole row, the restore brings it back whole in
// the next theme, and the shipped props, effects and materials load without a complaint.
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/SceneLoader.h"
#include "framework/Managers.h"
#include "game/GameLibrary.h"
#include "game/GameManager.h"
#include "world/BrokenObject.h"

namespace {

TEST(SmashDemoTest, OneSweepBreaksTheRowAndTheRestoreBringsItBackInTheNextTheme) {
  smashroom::RegisterGameTypes();
  engine::Engine eng{engine::EngineSettings{.headless = true, .seed = 1, .targetFrameRate = 60}};
  engine::LogCapture log;
  ASSERT_TRUE(engine::LoadScene("SmashDemo"));
  eng.RunFrames(2);
  std::vector<BrokenObject*> row = eng.world().FindObjectsOfType<BrokenObject>();
  ASSERT_EQ(row.size(), 9u);
  EXPECT_EQ(Managers::Game().currentMapColor, Define::MapColor::Blue);
  int frames = 0;
  auto allBroken = [&] {
    for (BrokenObject* b : row)
      if (!b->isBroken) return false;
    return true;
  };
  while (!allBroken() && frames < 600) {
    eng.RunFrames(1);
    ++frames;
  }
  EXPECT_TRUE(allBroken()) << "after " << frames << " frames";
  EXPECT_EQ(Managers::Game().ojbBrokenCount, 9);
  eng.RunFrames(60 * 4);  // the pieces rest, then the room is restored and armed again
  EXPECT_EQ(Managers::Game().currentMapColor, Define::MapColor::Yellow);
  for (BrokenObject* b : row) EXPECT_FALSE(b->isBroken) << b->gameObject()->name();
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);  // "End Init in Resource Manager!!"
}

}  // namespace
