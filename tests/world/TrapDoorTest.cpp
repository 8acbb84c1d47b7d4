// The shipped traps and sliding door with a character walking in and out of them.
#include <gtest/gtest.h>

#include "engine/Assets.h"
#include "engine/BoxCollider.h"
#include "engine/CapsuleCollider.h"
#include "engine/ClipAnimation.h"
#include "engine/Instantiate.h"
#include "engine/Rigidbody.h"
#include "engine/Tweens.h"
#include "framework/Managers.h"
#include "framework/ResourceManager.h"
#include "player/PlayerController.h"
#include "tests/framework/HubFixture.h"
#include "world/AutoDoor.h"
#include "world/Trap.h"

namespace {

// Catches are counted by this log text, so the traps' message and this constant have to stay the
// same.
constexpr const char* kCaught = "<color=yellow>Catched Player!!</color>";
// Far from the traps and doors near the origin but still on the test floor, which reaches 50 in
// each direction.
const engine::Vec3 kAway{20, 0, 20};

/// The game's data folder (templates, clips, layers) and the shipped character far from the origin;
/// the storage lists the shipped trap, door and effect templates.
class TrapDoorTest : public hubtest::HubFixture {
 protected:
  TrapDoorTest() {
    // The root comes first because the template lookups below search under it.
    engine::Assets::SetRoot(SMASHROOM_SOURCE_DATA_DIR);
    for (const char* name : {"MouseTrap", "HoleTrap", "SlidingDoor", "PlayerHit_Effect", "Faint_Effet"})
      storage->objs.emplace_back(engine::Assets::Find<engine::Template>(name));
    // The box is 1 high and centred at -0.5, so characters, traps and doors stand on y = 0.
    engine::GameObject* floor = engine::CreateObject("Floor");
    floor->transform()->SetPosition({0, -0.5f, 0});
    floor->AddComponent<engine::BoxCollider>()->SetSize({100, 1, 100});
    player = engine::Instantiate(engine::Assets::Find<engine::Template>("Player"));
    player->transform()->SetPosition(kAway);
  }

  /// A kinematic capsule the size of the character.
  engine::GameObject* Walker(const char* name, const char* tag) {
    engine::GameObject* o = engine::CreateObject(name);
    o->SetTag(tag);
    o->transform()->SetPosition(kAway);
    o->AddComponent<engine::Rigidbody>()->SetKinematic(true);
    auto* body = o->AddComponent<engine::CapsuleCollider>();
    body->SetRadius(0.3f);
    body->SetHeight(1.8f);
    body->SetCenter({0, 0.9f, 0});
    return o;
  }
  // Goes through the resource manager, so a copy handed back earlier can be reused. The position
  // is set each time because a reused copy may have been left elsewhere, and the frame lets the
  // placed object settle in before a test walks into it.
  engine::GameObject* Place(const char* name) {
    engine::GameObject* o = Managers::Resource().Instantiate(name);
    o->transform()->SetPosition({0, 0, 0});
    Frames(1);
    return o;
  }
  /// Puts `who` at `where` and lets a few physics steps see it.
  void Walk(engine::GameObject* who, engine::Vec3 where, int frames = 3) {
    // The character is put there in one jump, not moved along a path, so nothing between the two
    // places is touched.
    who->transform()->SetPosition(where);
    Frames(frames);
  }
  // Counts only active effects at the top level of the world, so copies that are switched off or
  // parked under another object do not add to it.
  int Effects() {
    int n = 0;
    for (engine::GameObject* root : eng.world().roots()) n += root->name() == "PlayerHit_Effect" && root->activeInHierarchy();
    return n;
  }

  engine::GameObject* player = nullptr;
};

TEST_F(TrapDoorTest, AMouseTrapCatchesOnceUntilItsClipReloadsIt) {
  engine::GameObject* trap = Place("MouseTrap");
  Walk(player, {0, 0, 0});
  EXPECT_EQ(log.Count(kCaught), 1);
  EXPECT_EQ(Effects(), 1);
  EXPECT_TRUE(trap->GetComponent<engine::ClipAnimation>()->IsPlaying("MouseTrap_Snap"));
  EXPECT_FALSE(trap->GetComponent<Trap>()->isTrapReady);

  Walk(player, kAway);
  // Enters at a slightly different spot while the trap is still sprung; the catch count must stay
  // at 1.
  Walk(player, {0.2f, 0, 0});
  EXPECT_EQ(log.Count(kCaught), 1) << "walking in again before the reload does nothing";

  // At 60 frames a second, 140 frames are about 2.3 seconds, long enough for the snap clip to
  // reach its end and arm the trap.
  Walk(player, kAway, 140);  // the snap clip ends with SetTrapReload
  EXPECT_TRUE(trap->GetComponent<Trap>()->isTrapReady);
  Walk(player, {0, 0, 0});
  EXPECT_EQ(log.Count(kCaught), 2);
}

TEST_F(TrapDoorTest, OnlyTheCharacterSpringsTrapsAndOpensDoors) {
  engine::GameObject* trap = Place("HoleTrap");
  // The crate has a kinematic body and a capsule sized like the character, so having a collider of
  // the right shape must not be enough to set anything off.
  engine::GameObject* crate = Walker("Crate", "Untagged");
  Walk(crate, {0, 0, 0});
  EXPECT_TRUE(trap->GetComponent<Trap>()->isTrapReady);
  EXPECT_EQ(Effects(), 0);
  Walk(crate, kAway);

  engine::GameObject* door = Place("SlidingDoor");
  // Moved to z = 10 to keep the door clear of the hole trap still standing at the origin.
  door->transform()->SetPosition({0, 0, 10});
  Frames(1);
  // One metre in front of the door, closer than the 1.2 at which the character opens it in the
  // tests below, and for twenty frames, so a door that reacted would have started sliding.
  Walk(crate, {0, 0, 9}, 20);
  EXPECT_FALSE(engine::Tweens::IsTweening(door->GetComponent<AutoDoor>()->l_Door.Get()));
}

TEST_F(TrapDoorTest, AHoleTrapOnlyReportsTheCatchAndPlaysItsOwnClip) {
  engine::GameObject* trap = Place("HoleTrap");
  Walk(player, {0, 0, 0});
  EXPECT_EQ(log.Count(kCaught), 1);
  EXPECT_EQ(Effects(), 1);
  EXPECT_TRUE(trap->GetComponent<engine::ClipAnimation>()->isPlaying());
  // The hole reports the catch and shows the effect but leaves the character conscious.
  EXPECT_FALSE(player->GetComponent<PlayerController>()->isFaint);
}

TEST_F(TrapDoorTest, ATrapPlacedAgainFromThePoolIsArmedAgain) {
  engine::GameObject* trap = Place("MouseTrap");
  Walk(player, {0, 0, 0});
  ASSERT_FALSE(trap->GetComponent<Trap>()->isTrapReady);
  Walk(player, kAway);
  // The trap goes back while still sprung, so the next Place has to hand it out armed.
  Managers::Resource().Destroy(trap);  // a stage change hands it back
  engine::GameObject* again = Place("MouseTrap");
  ASSERT_EQ(again, trap) << "the pool hands the same copy out";
  EXPECT_TRUE(again->GetComponent<Trap>()->isTrapReady);
  Walk(player, {0, 0, 0});
  EXPECT_EQ(log.Count(kCaught), 2) << "it catches again in a later stage";
}

TEST_F(TrapDoorTest, ADoorLeftWithinAFifthOfASecondTurnsBackFromWhereItIs) {
  engine::GameObject* door = Place("SlidingDoor");
  auto* auto_door = door->GetComponent<AutoDoor>();
  engine::Transform* left = auto_door->l_Door->transform();
  engine::Transform* right = auto_door->r_Door->transform();
  EXPECT_FLOAT_EQ(auto_door->l_Origin, -0.5f);
  EXPECT_FLOAT_EQ(auto_door->r_Origin, 0.5f);

  // Twelve frames at 60 a second make 0.2 seconds. The left half has then gone from -0.5 past -0.6
  // but not as far as -1.5, so it is caught in the middle of its slide.
  Walk(player, {0, 0, -1.2f}, 12);  // in front of the door for 0.2 s
  float turnLeft = left->localPosition().x, turnRight = right->localPosition().x;
  EXPECT_LT(turnLeft, -0.6f);
  EXPECT_GT(turnLeft, -1.5f);
  EXPECT_GT(turnRight, 0.6f);
  // Three frames are enough to see both halves heading back; the thirty that follow let them reach
  // their closed positions exactly.
  Walk(player, kAway, 3);
  EXPECT_GT(left->localPosition().x, turnLeft) << "turned back at once, from where it was";
  EXPECT_LT(right->localPosition().x, turnRight);
  Frames(30);
  EXPECT_FLOAT_EQ(left->localPosition().x, -0.5f);
  EXPECT_FLOAT_EQ(right->localPosition().x, 0.5f);

  Walk(player, {0, 0, 1.2f}, 40);  // from the other side, long enough to open fully
  // The open position is a local x, not a distance travelled, and the two halves mirror each other
  // around 0.
  EXPECT_FLOAT_EQ(left->localPosition().x, -AutoDoor::kOpenX);
  EXPECT_FLOAT_EQ(right->localPosition().x, AutoDoor::kOpenX);
}

TEST_F(TrapDoorTest, ADoorPlacedAgainFromThePoolComesBackClosed) {
  engine::GameObject* door = Place("SlidingDoor");
  auto* auto_door = door->GetComponent<AutoDoor>();
  // Fifteen frames leave the slide unfinished, so the door goes back to the pool with its halves
  // off their origins.
  Walk(player, {0, 0, -1.2f}, 15);  // half open and still sliding
  Managers::Resource().Destroy(door);
  // The character leaves before the door is placed again, otherwise it would open the door and
  // hide whether it came back closed.
  Walk(player, kAway, 10);
  engine::GameObject* again = Place("SlidingDoor");
  ASSERT_EQ(again, door);
  EXPECT_FLOAT_EQ(auto_door->l_Door->transform()->localPosition().x, -0.5f);
  EXPECT_FLOAT_EQ(auto_door->r_Door->transform()->localPosition().x, 0.5f);
  // A slide left over from the earlier use would pull the halves away from their closed positions
  // after the reset.
  EXPECT_FALSE(engine::Tweens::IsTweening(auto_door->l_Door.Get()));
}

}  // namespace
