// How the stage loop places, freezes and releases the character.
#include <gtest/gtest.h>

#include "engine/Transform.h"
#include "game/StageDataObject.h"
#include "tests/player/PlayerFixture.h"

namespace {

// Puts two small stages into the asset database and follows one character through the game
// manager's calls. A kinematic body is the sign that the character is held.
class StageFlowTest : public playertest::PlayerFixture {
 protected:
  StageFlowTest() {
    engine::CreateObject("HittedObejcts");
    engine::CreateObject("Rooms");
    AddTemplate("Crate", R"({"components": [{"type": "Poolable"}]})");
    auto table = std::make_unique<StageDataObject>();
    table->SetName("StageDatasObject");
    // The start position depends on the stage number, x = 1 for stage 0 and x = 2 for stage 1, so
    // the character's position tells which stage was built.
    for (int n = 0; n < 2; ++n)
      table->stageDatas.emplace_back(n, 2, engine::Vec3{n + 1.0f, 0, -3},
                                     std::vector<ObjectData>{{"Crate", {0, 0, 2}, {0, 0, 0}, {1, 1, 1}}},
                                     std::vector<EnemyData>{});
    engine::Assets::Database().Add(std::move(table));
    player = SpawnPlayer();
  }
  bool Frozen() const { return player->rigid->isKinematic(); }
  PlayerController* player = nullptr;
};

TEST_F(StageFlowTest, InitFindsThePlayerObjectWhenNothingRegistered) {
  engine::GameObject* go = player->gameObject();
  go->SetName("Player");
  // Undoes the registration made when the character was spawned, so that Init has to find it
  // through the object name set above.
  game().player.Reset();
  game().Init();
  EXPECT_EQ(game().player.Get(), player);
}

TEST_F(StageFlowTest, EachBuildPlacesTheCharacterAndEachStageChangeHoldsItUntilTheNextStart) {
  // Turned away first, so that the yaw of 180 below must come from the build.
  player->transform()->SetEulerAngles({0, 45, 0});
  game().GameStart();
  EXPECT_EQ(player->transform()->position(), engine::Vec3(1, 0, -3));
  EXPECT_NEAR(player->transform()->eulerAngles().y, 180, 1e-3);
  EXPECT_FALSE(Frozen());  // the first stage's character is free; only its input waits

  game().StageStart();
  EXPECT_TRUE(player->anim->GetBool("Upset"));
  game().SetEnding();  // walked into the exit
  EXPECT_TRUE(Frozen());
  game().GoNextStage();
  EXPECT_TRUE(Frozen());
  EXPECT_EQ(player->transform()->position(), engine::Vec3(1, 0, -3));  // no clear: stage 0 again
  EXPECT_FALSE(player->anim->GetBool("Upset"));
  // Going to the next stage has placed and calmed the character but left it frozen; the start of
  // the stage is what releases it.
  game().StageStart();
  EXPECT_FALSE(Frozen());
}

}  // namespace
