/*
 * Checks how an enemy reacts to being hit, how it is armed again, and how it copes with missing
 * parts. SetUp places one copy, calls Init on it and parks a weapon at x = -5; a test then moves a
 * collider in or calls Hitted directly and reads the outcome from the enemy, the shared game
 * manager, the camera rig and the haptics record. Init has to come before the hit, and calling it
 * again after a hit stands the enemy up for another round. The last test uses its own template
 * holding nothing but the enemy component.
 */
#include "world/Enemy.h"

#include <gtest/gtest.h>

#include "engine/AnimationLibrary.h"
#include "engine/Haptics.h"
#include "engine/Instantiate.h"
#include "engine/Operations.h"
#include "engine/ParticleSystem.h"
#include "engine/Rigidbody.h"
#include "framework/Managers.h"
#include "game/GameManager.h"
#include "tests/player/CameraRigFixture.h"

namespace {

/// A camera rig, an enemy standing at (2, 0, 0) and a weapon (a kinematic trigger tagged
/// "Weapon") parked away from it; Touch moves a collider into the enemy for a few steps.
class EnemyTest : public camtest::CameraRigFixture {
 protected:
  EnemyTest() {
    // The template's Animator names this controller, so it is registered before SetUp makes a
    // copy. The tests reach the states by name: Hitted after a hit, Dance through startAnim,
    // Yelling through Play.
    engine::AnimationLibrary::Current().AddFromJson("TestEnemy", R"({"defaultState": "Default",
      "states": [{"name": "Default"}, {"name": "Dance"}, {"name": "Yelling"}, {"name": "Hitted"}]})");
    // With playOnAwake off, a playing effect in the tests means that the hit started it.
    AddTemplate("Broken_Effect", R"({"components": [{"type": "ParticleSystem", "fields": {"playOnAwake": false}}]})");
    // The figure sits 0.3 above the root here, so a local position of (0, 0, 0) later on shows
    // that Init moved it there.
    AddTemplate("TestEnemy", R"({"components": [
      {"type": "Enemy"},
      {"type": "Rigidbody", "fields": {"isKinematic": true, "mass": 3.5}},
      {"type": "CapsuleCollider", "fields": {"center": [0, 0.8, 0], "radius": 0.3, "height": 1.6}}],
      "children": [{"name": "Figure", "position": [0, 0.3, 0],
                    "components": [{"type": "Animator", "fields": {"controller": "TestEnemy"}}]}]})");
    AddTemplate("Stick", R"({"components": [{"type": "Rigidbody", "fields": {"isKinematic": true}},
      {"type": "BoxCollider", "fields": {"isTrigger": true, "size": [0.3, 0.3, 0.3]}}]})");
  }
  void SetUp() override {
    rig = MakeRig();
    Managers::Game().objMaxCount = 10;
    engine::GameObject* go = engine::Instantiate("TestEnemy");
    go->transform()->SetPosition({2, 0, 0});
    go->transform()->SetEulerAngles({0, 180, 0});
    enemy = go->GetComponent<Enemy>();
    enemy->Init();
    weapon = Stick("Weapon");
  }
  engine::GameObject* Stick(const char* tag) {
    engine::GameObject* s = engine::Instantiate("Stick");
    s->SetTag(tag);
    s->transform()->SetPosition({-5, 0.8f, 0});
    return s;
  }
  // The enemy's capsule is 1.6 high and centred at 0.8, so the stick lands in its middle. The
  // three frames after each move let physics notice both the contact and its end.
  void Touch(engine::GameObject* stick) {
    stick->transform()->SetPosition({2, 0.8f, 0});
    Frames(3);
    stick->transform()->SetPosition({-5, 0.8f, 0});
    Frames(3);
  }
  // Adds the comparison result as 0 or 1, so pulses of other types leave the count alone.
  int Successes() {
    int n = 0;
    for (const auto& p : eng.System<engine::Haptics>().pulses()) n += p.type == engine::HapticType::Success;
    return n;
  }

  CameraController* rig = nullptr;
  Enemy* enemy = nullptr;
  engine::GameObject* weapon = nullptr;
};

TEST_F(EnemyTest, OnlyTheWeaponKnocksItOverAndOnlyOnce) {
  // This stick comes from the same template as the weapon and differs only in its tag, so the tag
  // alone decides the outcome.
  Touch(Stick("Untagged"));
  EXPECT_FALSE(enemy->die) << "anything but the weapon is ignored";
  EXPECT_EQ(Managers::Game().ojbBrokenCount, 0);

  // Moved by hand for two frames instead of through Touch, so the upward speed is read soon after
  // the hit, before gravity has used it up.
  weapon->transform()->SetPosition({2, 0.8f, 0});
  Frames(2);
  EXPECT_TRUE(enemy->die);
  EXPECT_EQ(Managers::Game().ojbBrokenCount, 1) << "counts like one broken object";
  EXPECT_EQ(Successes(), 1);
  EXPECT_EQ(rig->openingCam->amplitudeGain, 1.5f) << "the hit shakes the live camera";
  EXPECT_FALSE(enemy->rigid->isKinematic());
  EXPECT_GT(enemy->rigid->velocity().y, 3) << "blown upward";
  EXPECT_EQ(enemy->anim->currentState(), "Hitted");
  engine::GameObject* effect = engine::FindObject("Broken_Effect");
  ASSERT_NE(effect, nullptr);
  // The effect stays at the spot where the enemy stood, although the body is already flying off.
  EXPECT_EQ(effect->transform()->position(), engine::Vec3(2, 0, 0));
  EXPECT_TRUE(effect->GetComponent<engine::ParticleSystem>()->isPlaying());

  weapon->transform()->SetPosition({-5, 0.8f, 0});
  Frames(2);
  Touch(weapon);
  EXPECT_EQ(Managers::Game().ojbBrokenCount, 1) << "a second contact does nothing";
  EXPECT_EQ(Successes(), 1);
}

TEST_F(EnemyTest, InitRearmsWithoutMovingTheRootAndMoveToOriginPosRestoresTheCreationPose) {
  EXPECT_EQ(enemy->startAnim, "Default");
  EXPECT_EQ(enemy->anim->gameObject()->name(), "Figure") << "found on the direct child";
  EXPECT_EQ(enemy->anim->transform()->localPosition(), engine::Vec3(0, 0, 0));
  enemy->Hitted();
  // Twenty frames of flight lift the root above 0.5, which makes the later check that Init leaves
  // it there meaningful.
  Frames(20);
  // Shifts the figure off its root so that the zero position after Init can only come from a
  // reset.
  enemy->anim->transform()->SetLocalPosition({0, 0.5f, 0.2f});
  engine::Vec3 fallen = enemy->transform()->position();
  ASSERT_GT(fallen.y, 0.5f);

  // Init reads startAnim each time, so changing it between two calls changes the state the enemy
  // starts in.
  enemy->startAnim = "Dance";
  enemy->Init();
  Frames(1);
  EXPECT_FALSE(enemy->die);
  EXPECT_TRUE(enemy->rigid->isKinematic());
  EXPECT_EQ(enemy->anim->transform()->localPosition(), engine::Vec3(0, 0, 0));
  EXPECT_EQ(enemy->anim->currentState(), "Dance");
  EXPECT_EQ(enemy->transform()->position(), fallen) << "Init leaves the root where it is";

  // The copy was created at the origin, unturned, before SetUp placed it.
  enemy->MoveToOriginPos();
  EXPECT_EQ(enemy->transform()->localPosition(), engine::Vec3(0, 0, 0));
  EXPECT_NEAR(enemy->transform()->localEulerAngles().y, 0, 1e-3);

  // Animation data reaches Play with its two arguments.
  const engine::OperationArg args[] = {engine::OperationArg::Text("Yelling"), engine::OperationArg::Number(0.2)};
  EXPECT_TRUE(engine::InvokeOperation(enemy->gameObject(), "Play", args, "test"));
  Frames(1);
  EXPECT_EQ(enemy->anim->currentState(), "Yelling");
}

TEST_F(EnemyTest, AFigureWithoutBodyOrAnimatorSaysSoOnceAndStillCounts) {
  AddTemplate("Scarecrow", R"({"components": [{"type": "Enemy"}]})");
  Enemy* bare = engine::Instantiate("Scarecrow")->GetComponent<Enemy>();
  bare->Init();
  // The second Init runs into the same missing parts, and the counts of 1 below show that it does
  // not repeat the messages.
  bare->Init();
  EXPECT_EQ(log.Count("Enemy Scarecrow: no Rigidbody on its root"), 1);
  EXPECT_EQ(log.Count("Enemy Scarecrow: no Animator on a direct child"), 1);
  // With neither a body to throw nor an animator to play, the hit still has to raise the broken
  // count and log no error.
  bare->Hitted();
  EXPECT_EQ(Managers::Game().ojbBrokenCount, 1);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

}  // namespace
