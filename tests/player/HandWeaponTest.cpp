/*
 * Checks that a held weapon stays scaled to zero with its collider off until the stage sequence,
 * then grows in once and vanishes again on stage clear. The fixture registers a clip and animator
 * states before it instantiates the template that refers to them by name. The tests then raise the
 * game's events, run frames and read the weapon's scale, collider and clip time. The last test
 * calls the hand's animator methods directly.
 */
#include <gtest/gtest.h>

#include "engine/BoxCollider.h"
#include "engine/ClipAnimation.h"
#include "engine/Transform.h"
#include "player/HandController.h"
#include "player/WeaponController.h"
#include "tests/player/PlayerFixture.h"

namespace {

/// A hand holding a weapon whose pop-in clip scales it 0 -> 1.2 -> 1 in 0.3 s.
class HandWeaponTest : public playertest::PlayerFixture {
 protected:
  HandWeaponTest() {
    engine::AnimationLibrary::Current().AddFromJson("TestPop", R"({"length": 0.3, "tracks": [
      {"property": "localScale", "keys": [[0, 0, 0, 0], [0.2, 1.2, 1.2, 1.2], [0.3, 1, 1, 1]]}]})");
    engine::AnimationLibrary::Current().AddFromJson("TestHand", R"({"defaultState": "Attack",
      "states": [{"name": "Attack"}, {"name": "Idle"}]})");
    AddTemplate("Hand", R"({"components": [
      {"type": "Animator", "fields": {"controller": "TestHand"}},
      {"type": "HandController", "fields": {"currentWeapon": "Weapon"}}],
      "children": [{"name": "Weapon", "tag": "Weapon", "components": [
        {"type": "WeaponController"},
        {"type": "Animation", "fields": {"clip": "TestPop", "playAutomatically": false}},
        {"type": "BoxCollider", "fields": {"isTrigger": true}}]}]})");
    hand = engine::Instantiate("Hand")->GetComponent<HandController>();
    weapon = hand->gameObject()->transform()->Find("Weapon")->gameObject();
  }
  engine::Vec3 Scale() const { return weapon->transform()->localScale(); }
  bool Armed() const { return weapon->GetComponent<engine::BoxCollider>()->enabled(); }

  HandController* hand = nullptr;
  engine::GameObject* weapon = nullptr;
};

TEST_F(HandWeaponTest, TheWeaponIsHiddenAndHarmlessUntilTheStageSequence) {
  Frames(30);
  EXPECT_EQ(Scale(), engine::Vec3(0, 0, 0));
  EXPECT_FALSE(Armed());
  EXPECT_EQ(hand->animator->requestedState(), "Attack");  // the swing is the hand's default
}

TEST_F(HandWeaponTest, TheStageSequencePopsItInOnceAndTheStageChangeHidesIt) {
  Frames(1);
  game().stageSequenceEvent.Raise();  // hand and weapon both play the clip in this frame
  EXPECT_TRUE(Armed());
  Frames(1);
  // One frame after the event the clip stands at 1/60 s, so being played by both hand and weapon
  // neither advances it twice nor delays it.
  EXPECT_NEAR(weapon->GetComponent<engine::ClipAnimation>()->time(), 1.0f / 60, 1e-4);
  Frames(5);
  // Six frames are 0.1 s, half-way to the 1.2 key at 0.2 s, so the scale is still growing.
  EXPECT_GT(Scale().x, 0.2f);
  EXPECT_LT(Scale().x, 1.2f);
  // That makes 26 frames, about 0.43 s, well past the clip's 0.3 s: the last key's scale of 1 has
  // to stay.
  Frames(20);
  EXPECT_NEAR(Scale().x, 1, 1e-4);
  EXPECT_FALSE(weapon->GetComponent<engine::ClipAnimation>()->isPlaying());

  game().stageClearEvent.Raise();
  EXPECT_EQ(Scale(), engine::Vec3(0, 0, 0));
  EXPECT_FALSE(Armed());
  Frames(30);
  EXPECT_EQ(Scale(), engine::Vec3(0, 0, 0));  // until the next stage sequence
}

TEST_F(HandWeaponTest, AttackCrossFadesAndStopPlaysIdle) {
  Frames(2);
  hand->Stop();
  Frames(1);
  EXPECT_EQ(hand->animator->currentState(), "Idle");
  hand->Attack();
  Frames(1);
  EXPECT_EQ(hand->animator->requestedState(), "Attack");
}

}  // namespace
