#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "PhysicsFixture.h"
#include "engine/Physics.h"

using namespace engine;
using enginetest::BodyKind;
using enginetest::Record;
using enginetest::Enters;
using enginetest::Heard;
using enginetest::Journal;
constexpr auto kEnter = enginetest::TriggerKind::Enter;
constexpr auto kExit = enginetest::TriggerKind::Exit;

namespace {

float Speed(Rigidbody* rb) { return glm::length(rb->velocity()); }

struct StageBuildCase {
  const char* name;
  bool hiddenHand;
  bool teleportCall;  // Physics::Teleport instead of a plain position write
};

class StageBuildJumpTest : public enginetest::PhysicsFixture,
                           public ::testing::WithParamInterface<StageBuildCase> {};

// A stage build puts the frozen character at the next start 40 m away: nothing on the
// line between takes a hit, the character reads no speed, and what stands where it
// lands is touched as a real overlap (unless the hand is hidden).
TEST_P(StageBuildJumpTest, CrossesTheRowUntouchedAndWithoutSpeed) {
  const StageBuildCase& c = GetParam();
  Journal j;
  for (int i = 1; i <= 7; ++i)
    Record(Box("breakable" + std::to_string(i), {5.0f * i, 0, 0}, BodyKind::Kinematic, {0.05f, 1, 1}), j);
  Record(Box("goal", {40.5f, 0, 0}, BodyKind::Kinematic, {0.3f, 1, 1}), j);
  GameObject* player = Box("Player", {0, 0, 0}, BodyKind::Kinematic, {0.5f, 0.5f, 0.5f});
  Record(player, j);
  GameObject* hand = Box("hand", {0.5f, 0, 0}, BodyKind::Static, {0.6f, 0.1f, 0.1f}, true, player->transform());
  if (c.hiddenHand) hand->transform()->SetLocalScale({0, 0, 0});
  Steps(3);
  ASSERT_TRUE(j.empty()) << j.front();

  if (c.teleportCall) Physics::Teleport(player->transform(), {40, 0, 0});
  else player->transform()->SetPosition({40, 0, 0});
  for (int i = 0; i < 3; ++i) {
    Steps(1);
    EXPECT_LT(Speed(Body(player)), 1e-4f) << "after step " << i;
  }
  std::vector<Heard> expected;
  if (!c.hiddenHand) expected = {{"Player", kEnter, "goal"}, {"goal", kEnter, "hand"}};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Enters(j), expected);
  for (const auto& call : j) EXPECT_FALSE(call.Mentions("breakable")) << call;
}

INSTANTIATE_TEST_SUITE_P(Jumps, StageBuildJumpTest,
                         ::testing::Values(StageBuildCase{"hiddenHandPlainWrite", true, false},
                                           StageBuildCase{"visibleHandPlainWrite", false, false},
                                           StageBuildCase{"visibleHandTeleportCall", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

enum class Move { Plain, Teleport, ActivateSyncPlace, PlaceActivate, Reparent, FarJump };

struct PlacementCase {
  const char* name;
  Move move;
  bool swept;   // whether the thin box on the way is entered
  float speed;  // m/s the carrier reads after the step
};

class PlacementTest : public enginetest::PhysicsFixture, public ::testing::WithParamInterface<PlacementCase> {};

// A weapon carried 5 m below a kinematic carrier goes 1.5 m (or 3 m) along x in one step,
// across a 5 cm box it touches at neither end. Only real motion sweeps through the box.
TEST_P(PlacementTest, OnlyMotionSweeps) {
  const PlacementCase& c = GetParam();
  Journal j;
  Record(Box("box", {0.75f, 0, 0}, BodyKind::Kinematic, {0.05f, 1, 1}), j);
  GameObject* carrier = Box("carrier", {0, 5, 0}, BodyKind::Kinematic, {0.2f, 0.2f, 0.2f});
  GameObject* handA = world().CreateObject("handA", carrier->transform());
  GameObject* handB = world().CreateObject("handB", carrier->transform());
  handB->transform()->SetLocalPosition({1.5f, 0, 0});
  GameObject* weapon = Box("weapon", {0, 0, 0}, BodyKind::Static, {0.1f, 0.1f, 0.1f}, true, handA->transform());
  Steps(3);
  if (c.move == Move::ActivateSyncPlace || c.move == Move::PlaceActivate) {
    // A pooled copy: used, put away, then handed out again.
    carrier->SetActive(false);
    Steps(2);
  }
  const Vec3 to = c.move == Move::FarJump ? Vec3(3, 5, 0) : Vec3(1.5f, 5, 0);
  switch (c.move) {
    case Move::Plain:
    case Move::FarJump: carrier->transform()->SetPosition(to); break;
    case Move::Teleport: Physics::Teleport(carrier->transform(), to); break;
    case Move::ActivateSyncPlace:
      carrier->SetActive(true);
      Physics::SyncTransforms();  // a cast in between puts it into the world where it lay
      carrier->transform()->SetPosition(to);
      break;
    case Move::PlaceActivate:
      carrier->transform()->SetPosition(to);
      carrier->SetActive(true);
      break;
    case Move::Reparent:
      weapon->transform()->SetParent(handB->transform(), false);
      weapon->transform()->SetLocalPosition({0, -5, 0});
      break;
  }
  ASSERT_NEAR(weapon->transform()->position().x, to.x, 1e-4f);
  Steps(1);
  EXPECT_NEAR(Speed(Body(carrier)), c.speed, 0.01f);
  Steps(2);
  if (c.swept) {
    EXPECT_EQ(Enters(j), (std::vector<Heard>{{"box", kEnter, "weapon"}}));
  } else {
    EXPECT_TRUE(j.empty()) << j.front();
  }
}

INSTANTIATE_TEST_SUITE_P(Moves, PlacementTest,
                         ::testing::Values(PlacementCase{"plainMoveAt75", Move::Plain, true, 75},
                                           PlacementCase{"teleportCall", Move::Teleport, false, 0},
                                           PlacementCase{"pooledActivatedSyncedThenPlaced", Move::ActivateSyncPlace,
                                                         false, 0},
                                           PlacementCase{"pooledPlacedThenActivated", Move::PlaceActivate, false, 0},
                                           PlacementCase{"reparentedWithinTheBody", Move::Reparent, false, 0},
                                           PlacementCase{"plainJumpAt150", Move::FarJump, false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

using HiddenTriggerTest = enginetest::PhysicsFixture;

// A weapon scaled to zero passes through a box without a report, reports again once it
// grows, and a weapon hidden inside a box leaves it with an exit.
TEST_F(HiddenTriggerTest, ZeroScaleReportsNothingUntilItGrows) {
  Journal j;
  Record(Box("first", {1, 0, 0}, BodyKind::Kinematic, {0.5f, 1, 1}), j);
  Record(Box("second", {3, 0, 0}, BodyKind::Kinematic, {0.5f, 1, 1}), j);
  GameObject* hand = Box("hand", {-1, 5, 0}, BodyKind::Kinematic, {0.2f, 0.2f, 0.2f});
  hand->AddComponent<enginetest::MoveEachStep>()->velocity = {5, 0, 0};  // 0.1 m per step
  GameObject* weapon = Box("weapon", {-1, 0, 0}, BodyKind::Static, {0.3f, 0.1f, 0.1f}, true, hand->transform());
  weapon->transform()->SetLocalScale({1, 0, 1});
  Steps(30);  // through the first box
  ASSERT_GT(weapon->transform()->position().x, 1.5f);
  EXPECT_TRUE(j.empty()) << j.front();
  float x = weapon->transform()->position().x;
  EXPECT_FALSE(Physics::Raycast({x - 0.5f, 0, 0}, {1, 0, 0}, 0.6f, kAllLayers).has_value()) << "casts see it";

  weapon->transform()->SetLocalScale({1, 1, 1});
  while (weapon->transform()->position().x < 3) Steps(1);  // into the second box
  ASSERT_EQ(Enters(j), (std::vector<Heard>{{"second", kEnter, "weapon"}}));
  weapon->transform()->SetLocalScale({0, 0, 0});
  Steps(1);
  EXPECT_EQ(j.back().heard, (Heard{"second", kExit, "weapon"}));
  std::size_t calls = j.size();
  Steps(10);
  EXPECT_EQ(j.size(), calls) << j.back();
}

}  // namespace
