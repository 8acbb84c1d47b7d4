/*
 * Exercises the character from pointer input to body velocity, facing and animator, and then the
 * events that interrupt it: freezing, placing, upsetting and fainting. Each fixture spawns one
 * character; pointer events are queued for coming frames and take effect as the frames run. Input
 * counts once the stage has started, so the drag tests call StartStage first. The faint tests add
 * a trap and a star effect, and the last test does without an animator.
 */
#include "player/PlayerController.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/MeshRenderer.h"
#include "engine/ParticleSystem.h"
#include "engine/Transform.h"
#include "tests/player/PlayerFixture.h"

namespace {

using State = PlayerController::PlayerState;

class PlayerControllerTest : public playertest::PlayerFixture {
 protected:
  PlayerControllerTest() {
    player = SpawnPlayer();
    Frames(1);
  }
  /// The stage in play, as after the start zoom-out.
  void StartStage() { game().StageStart(); }
  // Maps the 0 to 360 degree yaw to the range above -180 up to 180, so a drag to the upper left
  // reads -45 and not 315, while 180 stays 180.
  float Yaw() const {
    float y = player->transform()->eulerAngles().y;
    return y > 180 ? y - 360 : y;
  }
  engine::Vec3 Velocity() const { return player->rigid->velocity(); }

  PlayerController* player = nullptr;
};

TEST_F(PlayerControllerTest, RegistersWithTheGameManagerAndTakesItsBody) {
  EXPECT_EQ(game().player.Get(), player);
  EXPECT_NE(player->rigid.Get(), nullptr);
  EXPECT_EQ(player->speed, 10);
  EXPECT_EQ(player->maxSpeed, 300);
}

// Velocity is drag (screen pixels, x -> world x, y -> world z) x speed x 1/60, clamped to
// maxSpeed pixels; the character faces along the drag.
TEST_F(PlayerControllerTest, DragFromTheAnchorSetsVelocityAndFacing) {
  struct Case {
    float dx, dy;
    engine::Vec3 velocity;
    float yaw;
  };
  // Speed 10 times 1/60: a drag of 120 pixels gives 20 units per second, and the 300 pixel limit
  // gives 50.
  const float k = 10.0f / 60.0f;
  const Case cases[] = {
      {0, 120, {0, 0, 120 * k}, 0},         // screen up walks away from the camera (+z)
      {120, 0, {120 * k, 0, 0}, 90},        // screen right walks +x
      {0, -60, {0, 0, -60 * k}, 180},
      {-90, 90, {-90 * k, 0, 90 * k}, -45},
      {900, 0, {300 * k, 0, 0}, 90},        // longer than maxSpeed: exactly maxSpeed
      {0, 300, {0, 0, 300 * k}, 0},         // exactly maxSpeed: 50 units per second
  };
  StartStage();
  for (const Case& c : cases) {
    // The press lands in the next frame and the move in the one after, so the two frames run below
    // first set the anchor and then measure the drag from it.
    Down(1, 400, 500);
    Move(2, 400 + c.dx, 500 + c.dy);
    Frames(2);
    EXPECT_NEAR(Velocity().x, c.velocity.x, 1e-3) << c.dx << "," << c.dy;
    EXPECT_NEAR(Velocity().y, 0, 1e-6);
    EXPECT_NEAR(Velocity().z, c.velocity.z, 1e-3) << c.dx << "," << c.dy;
    EXPECT_NEAR(Yaw(), c.yaw, 1e-3) << c.dx << "," << c.dy;
    EXPECT_EQ(player->State(), State::Move);
    EXPECT_EQ(player->anim->requestedState(), "Move");
    // The animator gets the length of the velocity, not one axis: the drag (-90, 90) gives 15 on
    // both axes and so about 21.2.
    EXPECT_NEAR(player->anim->GetFloat("Speed"), glm::length(c.velocity), 1e-3);
    // The release has to clear anchor, velocity and state, because the next case presses at the
    // same spot and must not inherit anything from this one.
    Up(1);
    Frames(1);
    EXPECT_EQ(player->State(), State::Idle);
    EXPECT_EQ(player->anim->requestedState(), "Idle");
    EXPECT_EQ(player->startTouchPos, engine::Vec3(0, 0, 0));
    EXPECT_EQ(Velocity(), engine::Vec3(0, 0, 0));
  }
}

TEST_F(PlayerControllerTest, InputBeforeTheStageStartsIsNotSeenAndAHeldFingerAnchorsWhereItIs) {
  Down(1, 100, 100);
  Move(2, 100, 400);
  Frames(3);
  EXPECT_EQ(player->startTouchPos, engine::Vec3(0, 0, 0));
  EXPECT_EQ(player->anim->requestedState(), "Default");  // not started: the calm default
  StartStage();
  Frames(1);  // the finger is still held at (100, 400): anchored there, at rest
  EXPECT_EQ(player->startTouchPos, engine::Vec3(100, 400, 0));
  EXPECT_EQ(Velocity(), engine::Vec3(0, 0, 0));
  EXPECT_EQ(player->State(), State::Idle);
  // The anchor is (100, 400), where the finger was first seen, so this is a drag of 60 pixels and
  // gives 10 units per second. Measured from the press at (100, 100) it would be 360 pixels.
  Move(1, 100, 460);
  Frames(1);
  EXPECT_NEAR(Velocity().z, 60 * 10.0f / 60.0f, 1e-3);
}

TEST_F(PlayerControllerTest, AFingerOnItsAnchorFacesForwardAndKeepsTheState) {
  StartStage();
  Down(1, 300, 300);
  // The 60 pixel drag puts the character into Move first. Without it the later check could not
  // tell a kept state from one that was never set.
  Move(2, 360, 300);
  Move(3, 300, 300);  // back on the anchor
  Frames(2);
  ASSERT_EQ(player->State(), State::Move);
  Frames(1);
  EXPECT_EQ(Velocity(), engine::Vec3(0, 0, 0));
  EXPECT_NEAR(Yaw(), 0, 1e-4);
  EXPECT_EQ(player->State(), State::Move);  // not written below 0.1
  // On the anchor the drag has no length and so no direction; a facing computed from it by
  // normalising would not be a number.
  EXPECT_FALSE(std::isnan(player->transform()->eulerAngles().y));
}

TEST_F(PlayerControllerTest, PressAndReleaseInOneFrameLeaveNoAnchor) {
  StartStage();
  // Both events are queued for the same frame, so the press is already over when that frame ends.
  Down(1, 200, 200);
  Up(1);
  Frames(1);
  EXPECT_EQ(player->startTouchPos, engine::Vec3(0, 0, 0));
  EXPECT_EQ(player->currentTouchPos, engine::Vec3(0, 0, 0));
  EXPECT_EQ(player->State(), State::Idle);
}

TEST_F(PlayerControllerTest, AFrozenCharacterTurnsWithTheDragButDoesNotMove) {
  StartStage();
  // A position away from the origin shows that the freeze holds the character where it stands and
  // does not send it back to zero.
  player->transform()->SetPosition({1, 0, 2});
  player->SetPlayerFreeze(true);
  EXPECT_TRUE(player->rigid->isKinematic());
  Down(1, 300, 300);
  Move(2, 400, 300);
  Frames(20);
  EXPECT_NEAR(Yaw(), 90, 1e-3);
  EXPECT_NEAR(player->transform()->position().x, 1, 1e-4);
  EXPECT_NEAR(player->transform()->position().z, 2, 1e-4);
  player->SetPlayerFreeze(false);
  EXPECT_FALSE(player->rigid->isKinematic());
  // The drag of 100 pixels is still held and gives about 16.7 units per second, up to 2.8 units in
  // ten frames, so passing x = 1.5 from x = 1 leaves ample room.
  Frames(10);
  EXPECT_GT(player->transform()->position().x, 1.5f);  // released: the held drag walks again
}

TEST_F(PlayerControllerTest, InitPlayerPlacesFacesBackAndCalmsDown) {
  StartStage();
  player->BeUpset();
  EXPECT_TRUE(player->anim->GetBool("Upset"));
  // An odd yaw, so that the 180 expected below can come from InitPlayer alone. Facing 180 is
  // facing -z, towards the camera.
  player->transform()->SetEulerAngles({0, 33, 0});
  player->InitPlayer({2, 0, -4});
  EXPECT_EQ(player->transform()->position(), engine::Vec3(2, 0, -4));
  EXPECT_NEAR(player->transform()->eulerAngles().y, 180, 1e-3);
  EXPECT_FALSE(player->anim->GetBool("Upset"));
}

TEST_F(PlayerControllerTest, StageSequenceUpsetsTheCharacter) {
  EXPECT_FALSE(player->anim->GetBool("Upset"));
  game().stageSequenceEvent.Raise();
  EXPECT_TRUE(player->anim->GetBool("Upset"));
}

TEST_F(PlayerControllerTest, RelaxedBlendsTheHeadFromRedToGreen) {
  // The ratio is clamped to 0..1 before blending: -2 gives the same red as 0, and 7 the same green
  // as 1.
  const std::pair<float, engine::Color> cases[] = {
      {0, {1, 0, 0, 1}}, {0.5f, {0.5f, 0.5f, 0, 1}}, {1, {0, 1, 0, 1}}, {-2, {1, 0, 0, 1}}, {7, {0, 1, 0, 1}}};
  for (auto [ratio, colour] : cases) {
    player->Relaxed(ratio);
    EXPECT_EQ(player->headRenderer->material()->color(), colour) << ratio;
  }
  EXPECT_EQ(engine::Assets::Find<engine::Material>("TestSkin")->color(), engine::Color::White());  // the asset is untouched
}

/// A mouse trap's catch: knock-back towards the trap, a one-second faint with the stars.
class PlayerFaintTest : public PlayerControllerTest {
 protected:
  // The effect loops and does not play on awake, so finding it playing means that the catch
  // started it, and finding it no longer emitting means that the end of the faint stopped it.
  PlayerFaintTest() {
    AddTemplate("Faint_Effet", R"({"components": [{"type": "Poolable"},
      {"type": "ParticleSystem", "fields": {"looping": true, "playOnAwake": false}}]})");
    trap = engine::CreateObject("MouseTrap");
    trap->transform()->SetPosition({0, 0, 1});
  }
  // Returns null while no effect hangs below the character; the test with the other traps relies
  // on that.
  engine::ParticleSystem* Effect() {
    auto* t = player->transform()->Find("Faint_Effet");
    return t ? t->gameObject()->GetComponent<engine::ParticleSystem>() : nullptr;
  }
  engine::GameObject* trap = nullptr;
};

TEST_F(PlayerFaintTest, AMouseTrapMakesTheCharacterFaintForOneSecond) {
  StartStage();
  player->Catched(Define::TrapType::MouseTrap, trap);
  EXPECT_EQ(log.Count("<color=yellow>Catched Player!!</color>"), 1);
  EXPECT_TRUE(player->isFaint);
  EXPECT_EQ(player->State(), State::Faint);
  EXPECT_TRUE(player->rigid->isKinematic());
  ASSERT_NE(Effect(), nullptr);
  EXPECT_TRUE(Effect()->isPlaying());
  EXPECT_EQ(Effect()->transform()->localPosition(), engine::Vec3(-0.5f, 0.9f, 0));

  Down(1, 300, 300);
  Move(2, 300, 500);
  Frames(30);  // held drag during the faint: ignored
  // Half a second in, the state already reads Idle although the character is still held. A check
  // for fainting therefore has to use isFaint and not State().
  EXPECT_EQ(player->State(), State::Idle);
  EXPECT_EQ(player->transform()->position(), engine::Vec3(0, 0, 0));
  // With the 30 frames before, this makes 61, one more than the 60 frames of the one-second faint.
  Frames(31);
  EXPECT_FALSE(player->isFaint);
  EXPECT_FALSE(player->rigid->isKinematic());
  EXPECT_FALSE(Effect()->isEmitting());
  // The press came during the faint and was not seen: the held finger anchors where it is now.
  Frames(1);
  EXPECT_EQ(player->startTouchPos, engine::Vec3(300, 500, 0));
  EXPECT_EQ(Velocity(), engine::Vec3(0, 0, 0));
  Move(1, 300, 560);
  Frames(1);
  EXPECT_GT(Velocity().z, 1.0f);
}

TEST_F(PlayerFaintTest, OtherTrapsOnlyLogTheCatch) {
  // Both kinds are logged but neither causes a faint, so no effect is spawned below the character.
  for (auto type : {Define::TrapType::HoleTrap, Define::TrapType::PuchTrap}) player->Catched(type, trap);
  EXPECT_EQ(log.Count("Catched Player!!"), 2);
  EXPECT_FALSE(player->isFaint);
  EXPECT_EQ(Effect(), nullptr);
}

TEST_F(PlayerFaintTest, AFaintEndingWhileTheStageHoldsTheCharacterKeepsItFrozen) {
  StartStage();
  player->Catched(Define::TrapType::MouseTrap, trap);
  game().SetEnding();  // reached the exit during the faint
  // Long enough for the 60 frame faint to end. Its end must not release a body that the ending has
  // frozen in the meantime.
  Frames(70);
  EXPECT_FALSE(player->isFaint);
  EXPECT_TRUE(player->rigid->isKinematic());
  // The hold is an ordinary freeze, so one explicit release is enough to lift it.
  player->SetPlayerFreeze(false);
  EXPECT_FALSE(player->rigid->isKinematic());
}

TEST_F(PlayerFaintTest, ATrapOnTheCharactersSpotPullsNowhere) {
  // With both at the same position the direction to the trap has zero length, and normalising it
  // would put NaN into the character's position.
  trap->transform()->SetPosition(player->transform()->position());
  player->Catched(Define::TrapType::MouseTrap, trap);
  Frames(1);
  engine::Vec3 p = player->transform()->position();
  EXPECT_FALSE(std::isnan(p.x) || std::isnan(p.y) || std::isnan(p.z));
  EXPECT_EQ(log.Count("non-finite"), 0);
}

}  // namespace

namespace {

using BarePlayerTest = playertest::PlayerFixture;

// The plain fixture spawns no character of its own, so the one made here is alone in the world and
// the warning count belongs to it. One warning after 30 frames shows that it is not repeated with
// each frame.
TEST_F(BarePlayerTest, ACharacterWithoutAnAnimatorSaysSoOnceAndStillWalks) {
  AddTemplate("Bare", R"({"components": [{"type": "Rigidbody", "fields": {"useGravity": false}},
    {"type": "PlayerController"}]})");
  auto* player = engine::Instantiate("Bare")->GetComponent<PlayerController>();
  game().StageStart();
  Down(1, 100, 100);
  Move(2, 100, 160);
  Frames(30);
  EXPECT_EQ(log.Count("no animator given"), 1);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
  EXPECT_GT(player->transform()->position().z, 0.5f);
}

}  // namespace
