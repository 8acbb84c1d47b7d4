/*
 * Checks how a speech balloon finds its character, which animator state a line number selects and
 * what happens when one of the two is absent. A balloon instantiated below the character registers
 * itself there, after which the character's ShowBalloon and the stage start both reach it. The
 * animator is given just three states, so that a number without a state can be tried as well.
 */
#include "player/PlayerBalloon.h"

#include <gtest/gtest.h>

#include "engine/Transform.h"
#include "tests/player/PlayerFixture.h"

namespace {

class PlayerBalloonTest : public playertest::PlayerFixture {
 protected:
  PlayerBalloonTest() {
    engine::AnimationLibrary::Current().AddFromJson("TestBalloon", R"({"defaultState": "Hide",
      "states": [{"name": "Hide"}, {"name": "Type1"}, {"name": "Type12"}]})");
    AddTemplate("Balloon", R"({"components": [{"type": "Animator", "fields": {"controller": "TestBalloon"}},
                                             {"type": "PlayerBalloon"}]})");
  }
};

TEST_F(PlayerBalloonTest, RegistersWithTheCharacterAboveAndShowsNumberedLines) {
  PlayerController* player = SpawnPlayer();
  engine::GameObject* holder = engine::CreateObject("Head", player->transform());
  // The balloon hangs below the head and not directly below the character, so its search has to
  // climb more than one level.
  auto* balloon = engine::Instantiate("Balloon", holder->transform())->GetComponent<PlayerBalloon>();
  EXPECT_EQ(player->balloon.Get(), balloon);
  Frames(1);
  EXPECT_EQ(balloon->anim->currentState(), "Hide");
  for (auto [num, state] : {std::pair{12, "Type12"}, {1, "Type1"}}) {
    player->ShowBalloon(num);
    Frames(1);
    EXPECT_EQ(balloon->anim->currentState(), state);
  }
  game().StageStart();  // the stage start hides it
  Frames(1);
  EXPECT_EQ(balloon->anim->currentState(), "Hide");
  balloon->ShowBalloon(3);  // no such line: the animator warns and nothing changes
  Frames(1);
  EXPECT_EQ(balloon->anim->currentState(), "Hide");
  EXPECT_EQ(log.Count("no state 'Type3'"), 1);
}

TEST_F(PlayerBalloonTest, WithoutABalloonTheShortcutsWarnAndTheStageStillStarts) {
  PlayerController* player = SpawnPlayer();
  // One warning comes from this call and the second from the stage start, which tries to hide the
  // balloon.
  player->ShowBalloon(1);
  game().StageStart();
  EXPECT_EQ(log.Count("no speech balloon"), 2);
  EXPECT_TRUE(game().isStageStart());
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

TEST_F(PlayerBalloonTest, ABalloonWithNoCharacterAboveSaysSo) {
  engine::Instantiate("Balloon");
  EXPECT_EQ(log.Count("no PlayerController at or above it"), 1);
}

}  // namespace
