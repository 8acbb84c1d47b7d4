// The shipped exit: its ground search, its drop and opening, and when it takes the character.
#include "game/Exit.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/BoxCollider.h"
#include "engine/CapsuleCollider.h"
#include "engine/Instantiate.h"
#include "engine/Layers.h"
#include "engine/Rigidbody.h"
#include "framework/Managers.h"
#include "framework/Util.h"
#include "game/GameManager.h"
#include "player/PlayerController.h"
#include "tests/framework/HubFixture.h"

namespace {

constexpr const char* kTaken = "SetEnding: the transition overlay cannot play";

/// The shipped exit and character templates and whatever floor a
/// test lays on the "Map" layer. No overlay exists, so a taken character shows as SetEnding's
/// warning.
class ExitTest : public hubtest::HubFixture {
 protected:
  ExitTest() {
    engine::Assets::SetRoot(SMASHROOM_SOURCE_DATA_DIR);  // layers, materials and clips; the storage stays
    exitObject = engine::Instantiate(engine::Assets::Find<engine::Template>("Exit"));
    exitObject->transform()->SetPosition({999, 999, 999});
    player = engine::Instantiate(engine::Assets::Find<engine::Template>("Player"));
    player->transform()->SetPosition(playerPos);
    Frames(1);  // the exit registers on its first frame
  }

  engine::GameObject* MapBox(const char* name, engine::Vec3 position, engine::Vec3 size) {
    engine::GameObject* o = engine::CreateObject(name);
    o->SetLayer(engine::Layers::NameToLayer("Map"));
    o->transform()->SetPosition(position);
    o->AddComponent<engine::BoxCollider>()->SetSize(size);
    return o;
  }
  void Floor() { MapBox("Ground", {0, -0.1f, 0}, {10, 0.2f, 10}); }
  Exit& exit() { return *exitObject->GetComponent<Exit>(); }
  engine::Vec3 at() { return exitObject->transform()->position(); }
  /// Clears the stage with the exit's search and drop; returns the frames until it dropped.
  int ClearAndDrop() {
    Managers::Game().StageClear();
    for (int frames = 1; frames <= 20; ++frames) {
      Frames(1);
      if (at().y < 999) return frames;
    }
    return -1;
  }
  void StartStage() { Managers::Game().StageStart(); }  // no camera rig: play opens at once

  engine::Vec3 playerPos{0, 0, -3};
  engine::GameObject* exitObject = nullptr;
  engine::GameObject* player = nullptr;
};

TEST_F(ExitTest, RegistersWithTheGameManagerAndTheHubFindsItByName) {
  EXPECT_EQ(Managers::Game().exit.Get(), &exit());
  Managers::Game().exit = nullptr;
  Managers::Game().Init();  // the fallback of hub creation
  EXPECT_EQ(Managers::Game().exit.Get(), &exit());
}

struct Probe {
  const char* what;
  bool floor;
  bool furnitureAtFirstProbe;
  bool slabOverEverything;
  int frames;       // after the clear, until it drops
  float bearing;    // radians from +x toward +z of the landing point; < 0: the character's own x and z
};

class ExitProbeTest : public ExitTest, public ::testing::WithParamInterface<Probe> {};

TEST_P(ExitProbeTest, LandsWhereTheSearchFoundOpenGround) {
  const Probe& p = GetParam();
  if (p.floor) Floor();
  if (p.furnitureAtFirstProbe) MapBox("Table", {5, 0.5f, -5}, {1, 1, 1});  // under the first footprint only
  if (p.slabOverEverything) MapBox("Wall", {0, 1, 0}, {60, 0.5f, 60});
  EXPECT_EQ(ClearAndDrop(), p.frames);
  float x = playerPos.x, z = playerPos.z;
  if (p.bearing >= 0) {
    x += 3 * std::cos(p.bearing);
    z += 3 * std::sin(p.bearing);
  }
  EXPECT_NEAR(at().x, x, 1e-4);
  EXPECT_NEAR(at().z, z, 1e-4);
  EXPECT_GT(at().y, 15) << "it drops from height 20";
  Frames(30);
  EXPECT_NEAR(at().y, 0, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(
    Grounds, ExitProbeTest,
    ::testing::Values(Probe{"OpenFloorAlongX", true, false, false, 1, 0},
                      Probe{"FurnitureFailsTheFirstProbe", true, true, false, 2, 20},
                      Probe{"NoOpenGroundLandsOnTheCharacter", true, false, true, 14, -1},
                      Probe{"NoFloorAtAll", false, false, false, 14, -1}),
    [](const ::testing::TestParamInfo<Probe>& info) { return std::string(info.param.what); });

TEST_F(ExitTest, OpensTwoAndAHalfSecondsAfterTheDropBeganAndIgnoresTheCharacterUntilThen) {
  Floor();
  StartStage();
  ASSERT_EQ(ClearAndDrop(), 1);
  player->transform()->SetPosition({at().x, 0, at().z});  // waits right on the landing point
  Frames(147);
  EXPECT_TRUE(exit().isExit);
  EXPECT_EQ(log.Count(kTaken), 0) << "touches while dropping or waiting are ignored";
  Frames(2);
  EXPECT_FALSE(exit().isExit);
  Frames(3);  // the first trigger-stay check after the wait takes it
  EXPECT_TRUE(exit().isExit);
  EXPECT_EQ(log.Count(kTaken), 1);
  Frames(60);
  EXPECT_EQ(log.Count(kTaken), 1) << "a second contact does nothing";
}

TEST_F(ExitTest, TakesTheCharacterWithinOneAndAHalfUnitsOnlyWhileTheStageIsStarted) {
  Floor();
  ASSERT_EQ(ClearAndDrop(), 1);
  const engine::Vec3 centre{at().x, 0, at().z};
  Frames(160);
  ASSERT_FALSE(exit().isExit);
  player->transform()->SetPosition(centre);
  Frames(10);
  EXPECT_EQ(log.Count(kTaken), 0) << "the stage has not started";

  StartStage();
  player->transform()->SetPosition(centre + engine::Vec3{1.6f, 0, 0});
  Frames(10);
  EXPECT_EQ(log.Count(kTaken), 0) << "1.6 units away, although inside the volume";
  player->transform()->SetPosition(centre + engine::Vec3{1.5f, 0, 0});
  Frames(3);
  EXPECT_EQ(log.Count(kTaken), 1);
}

TEST_F(ExitTest, ShowsItIsOpenAndANewSearchDropsItClosedAgain) {
  engine::GameObject* arrow = Util::FindChild(exitObject, "Arrow");
  ASSERT_NE(arrow, nullptr);
  Floor();
  ASSERT_EQ(ClearAndDrop(), 1);
  Frames(100);
  EXPECT_FALSE(arrow->activeSelf());
  Frames(60);
  ASSERT_FALSE(exit().isExit);
  Frames(30);
  EXPECT_TRUE(arrow->activeSelf()) << "the open cue";

  exit().isExit = true;  // taken
  exitObject->transform()->SetPosition({999, 999, 999});  // parked by the next build
  ASSERT_EQ(ClearAndDrop(), 1);
  Frames(2);
  EXPECT_FALSE(arrow->activeSelf());
  Frames(60);
  EXPECT_TRUE(exit().isExit) << "closed through its fall and wait";
  Frames(100);
  EXPECT_FALSE(exit().isExit);
}

}  // namespace
