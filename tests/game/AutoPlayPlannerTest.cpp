// The bot's walk planning over a real physics world.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/BoxCollider.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Layers.h"
#include "engine/Log.h"
#include "engine/Rigidbody.h"
#include "engine/SphereCollider.h"
#include "engine/Transform.h"
#include "game/AutoPlayPlanner.h"
#include "game/AutoPlayer.h"
#include "game/Exit.h"
#include "game/GameLibrary.h"
#include "world/AutoDoor.h"
#include "world/BrokenObject.h"
#include "world/Enemy.h"
#include "world/Trap.h"

namespace {

class AutoPlayPlannerTest : public ::testing::Test {
 protected:
  AutoPlayPlannerTest() {
    smashroom::RegisterGameTypes();
    Box("Ground", {0, -0.1f, 0}, {12, 0.2f, 12});
    target = Box("Crate", {0, 0.4f, 3}, {0.8f, 0.8f, 0.8f});
  }
  engine::GameObject* Box(const char* name, engine::Vec3 at, engine::Vec3 size, bool trigger = false) {
    engine::GameObject* o = eng.world().CreateObject(name);
    o->transform()->SetPosition(at);
    auto* c = o->AddComponent<engine::BoxCollider>();
    c->SetSize(size);
    c->SetTrigger(trigger);
    return o;
  }
  std::vector<engine::Vec3> Plan(engine::Vec3 from, float nearEnough = 0.9f, bool looseBlocks = false) {
    AutoPlayPlanner planner;
    return planner.Plan(
        from, target->transform()->position(), nearEnough,
        [this, looseBlocks](engine::GameObject* hit, bool trigger) {
          return AutoPlayer::Classify(hit, trigger, target, looseBlocks);
        },
        false, looseBlocks);
  }
  // The closest the path comes to a point, checking the segments between its points.
  static float Closest(const std::vector<engine::Vec3>& path, engine::Vec3 p) {
    float best = 1e9f;
    for (std::size_t i = 0; i + 1 < path.size(); ++i)
      for (int k = 0; k <= 10; ++k) {
        engine::Vec3 q = path[i] + (path[i + 1] - path[i]) * (k / 10.0f);
        best = std::min(best, std::hypot(q.x - p.x, q.z - p.z));
      }
    return best;
  }

  engine::Engine eng{engine::EngineSettings{true, 1, 60}};
  engine::LogCapture log;
  engine::GameObject* target = nullptr;
};

TEST_F(AutoPlayPlannerTest, AnOpenFloorLeadsStraightToTheTarget) {
  auto path = Plan({0, 0, -3});
  ASSERT_GE(path.size(), 2u);
  EXPECT_LT(std::hypot(path.back().x, path.back().z - 3), 0.9f + 0.3f);
  EXPECT_LT(Closest(path, {0, 0, 0}), 0.3f);  // no detour on an empty floor
}

TEST_F(AutoPlayPlannerTest, ATrapBetweenTheCharacterAndTheTargetIsWalkedAround) {
  engine::GameObject* trap = Box("MouseTrap", {0, 0.1f, 0}, {2.4f, 0.2f, 1.2f}, true);
  trap->AddComponent<Trap>();
  auto path = Plan({0, 0, -3});
  ASSERT_GE(path.size(), 2u);
  EXPECT_LT(std::hypot(path.back().x, path.back().z - 3), 0.9f + 0.3f);
  // The body (0.3 m around the centre) never touches the trap's 2.4 x 1.2 m footprint.
  for (std::size_t i = 0; i + 1 < path.size(); ++i)
    for (int k = 0; k <= 10; ++k) {
      engine::Vec3 q = path[i] + (path[i + 1] - path[i]) * (k / 10.0f);
      EXPECT_FALSE(std::abs(q.x) < 1.2f + 0.3f && std::abs(q.z) < 0.6f + 0.3f) << q.x << ", " << q.z;
    }
}

TEST_F(AutoPlayPlannerTest, ACaughtCharacterWalksOffItsTrapButNeverOntoAnother) {
  // A trap lies across the way to the target; the character stands where a catch left it.
  Box("MouseTrap", {0, 0.1f, 0}, {2.4f, 0.2f, 1.2f}, true)->AddComponent<Trap>();
  struct Case {
    const char* where;
    engine::Vec3 trap, from;
    bool wall;  // a wall along x = 2 presses the character against the trap
  };
  for (const Case& c : {Case{"in the middle of a trap", {0, 0.1f, -3}, {0, 0, -3}, false},
                        Case{"between a wall and a trap", {1.2f, 0.1f, -3}, {1.75f, 0, -3}, true}}) {
    SCOPED_TRACE(c.where);
    engine::GameObject* caught = Box("MouseTrap", c.trap, {1.1f, 0.2f, 0.8f}, true);
    caught->AddComponent<Trap>();
    engine::GameObject* wall = c.wall ? Box("Wall", {2.15f, 1.5f, 0}, {0.3f, 3, 12}) : nullptr;
    auto path = Plan(c.from);
    ASSERT_GE(path.size(), 2u);
    EXPECT_LT(std::hypot(path.back().x, path.back().z - 3), 0.9f + 0.3f);
    for (std::size_t i = 0; i + 1 < path.size(); ++i)
      for (int k = 0; k <= 10; ++k) {
        engine::Vec3 q = path[i] + (path[i + 1] - path[i]) * (k / 10.0f);
        EXPECT_FALSE(std::abs(q.x) < 1.2f + 0.3f && std::abs(q.z) < 0.6f + 0.3f) << q.x << ", " << q.z;
      }
    eng.world().DestroyImmediate(caught);
    if (wall) eng.world().DestroyImmediate(wall);
  }
}

TEST_F(AutoPlayPlannerTest, AWallWithADoorIsCrossedThroughTheSlidingHalvesOnly) {
  // Across the room: walls at the sides, the door's fixed partitions, its two closed halves
  // and the header over them.
  Box("Wall", {-4.5f, 1.5f, 0}, {3, 3, 0.3f});
  Box("Wall", {4.5f, 1.5f, 0}, {3, 3, 0.3f});
  engine::GameObject* door = Box("SlidingDoor", {0, 1.2f, 0}, {2.3f, 2.4f, 3}, true);
  auto* autoDoor = door->AddComponent<AutoDoor>();
  auto part = [&](const char* name, float x, float width) {
    engine::GameObject* o = Box(name, {x, 1.45f, 0}, {width, 2.9f, 0.3f});
    o->transform()->SetParent(door->transform());
    return o;
  };
  engine::GameObject* header = Box("Header", {0, 2.72f, 0}, {2.6f, 0.34f, 0.42f});
  header->transform()->SetParent(door->transform());
  part("PartitionL", -2.15f, 1.7f);
  part("PartitionR", 2.15f, 1.7f);
  autoDoor->l_Door = part("DoorL", -0.65f, 1.3f);
  autoDoor->r_Door = part("DoorR", 0.65f, 1.3f);
  auto path = Plan({2.2f, 0, -3});
  ASSERT_GE(path.size(), 2u);
  EXPECT_LT(std::hypot(path.back().x, path.back().z - 3), 0.9f + 0.3f);
  // Where the path crosses the wall's line, it is inside the opening between the partitions.
  for (std::size_t i = 0; i + 1 < path.size(); ++i) {
    if ((path[i].z < 0) != (path[i + 1].z < 0)) {
      EXPECT_LT(std::abs(path[i].x + path[i + 1].x) / 2, 1.3f - 0.3f);
    }
  }
}

TEST_F(AutoPlayPlannerTest, ACharacterShutInWithATrapInTheGapCrossesItUnlessThereIsAnotherWay) {
  // A 2.4 m pocket around the character; the gap in its front wall holds a trap, and the
  // left wall may have a gap of its own.
  for (bool sideGap : {false, true}) {
    SCOPED_TRACE(sideGap ? "a second, free gap" : "the only gap");
    std::vector<engine::GameObject*> placed{
        Box("Wall", {-1.15f, 1.5f, -1.65f}, {0.7f, 3, 0.3f}), Box("Wall", {1.15f, 1.5f, -1.65f}, {0.7f, 3, 0.3f}),
        Box("Wall", {0, 1.5f, -4.35f}, {3, 3, 0.3f}), Box("Wall", {1.35f, 1.5f, -3}, {0.3f, 3, 2.4f}),
        Box("MouseTrap", {0, 0.1f, -1.65f}, {1.6f, 0.2f, 1.0f}, true)};
    placed.back()->AddComponent<Trap>();
    if (sideGap) {
      placed.push_back(Box("Wall", {-1.35f, 1.5f, -4.0f}, {0.3f, 3, 0.4f}));
      placed.push_back(Box("Wall", {-1.35f, 1.5f, -2.0f}, {0.3f, 3, 0.4f}));
    } else {
      placed.push_back(Box("Wall", {-1.35f, 1.5f, -3}, {0.3f, 3, 2.4f}));
    }
    auto path = Plan({0, 0, -3});
    ASSERT_GE(path.size(), 2u);
    EXPECT_LT(std::hypot(path.back().x, path.back().z - 3), 0.9f + 0.3f);
    float closest = Closest(path, {0, 0, -1.65f});
    if (sideGap)
      EXPECT_GT(closest, 0.8f) << "walked through the trap with a free gap at the side";
    else
      EXPECT_LT(closest, 0.4f);
    for (engine::GameObject* o : placed) eng.world().DestroyImmediate(o);
  }
}

TEST_F(AutoPlayPlannerTest, ALooseBodyInADoorwayIsPushedAsideButAStandingOneIsWalkedAround) {
  // A wall across the room with a 1.2 m gap; something that is not the target lies in it: an
  // enemy's body, or a bottle lying on its side (one that broke flies off whole and keeps
  // its collider).
  Box("Wall", {-3.6f, 1.5f, 0}, {4.8f, 3, 0.3f});
  Box("Wall", {3.6f, 1.5f, 0}, {4.8f, 3, 0.3f});
  engine::GameObject* body = Box("Enemy_Boss", {0, 0.32f, 0.1f}, {1.2f, 0.64f, 0.8f});
  auto* enemy = body->AddComponent<Enemy>();
  engine::GameObject* bottle = Box("Bottle", {0, 0.1f, 0.1f}, {0.56f, 0.2f, 0.2f});
  bottle->AddComponent<engine::Rigidbody>()->SetKinematic(true);
  auto* broken = bottle->AddComponent<BrokenObject>();
  struct Case {
    const char* what;
    engine::GameObject* lying;
    bool loose;
  };
  for (const Case& c : {Case{"knocked-down enemy", body, true}, Case{"standing enemy", body, false},
                        Case{"broken bottle", bottle, true}, Case{"intact bottle", bottle, false}}) {
    SCOPED_TRACE(c.what);
    body->SetActive(c.lying == body);
    bottle->SetActive(c.lying == bottle);
    enemy->die = c.loose;
    broken->isBroken = c.loose;
    auto path = Plan({0, 0, -3});
    EXPECT_EQ(path.empty(), !c.loose);
  }
}

TEST_F(AutoPlayPlannerTest, OnceStuckTheWalkGoesRoundLooseThingsInADoorwayWhenThereIsAnotherWay) {
  // A wall across the room with two gaps: the near one holds a loose thing (a broken bottle
  // that flew off whole, or an upright piece on the pieces' layer), the far one is clear.
  engine::Layers::SetLayerName(10, "BrokenParts");
  Box("Wall", {-3.6f, 1.5f, 0}, {4.8f, 3, 0.3f});
  Box("Wall", {2.4f, 1.5f, 0}, {2.4f, 3, 0.3f});
  Box("Wall", {5.7f, 1.5f, 0}, {0.6f, 3, 0.3f});
  engine::GameObject* bottle = Box("Bottle", {0, 0.1f, 0.1f}, {0.56f, 0.2f, 0.2f});
  bottle->AddComponent<engine::Rigidbody>()->SetKinematic(true);
  bottle->AddComponent<BrokenObject>()->isBroken = true;
  engine::GameObject* piece = Box("Right", {0, 0.3f, 0.1f}, {0.5f, 0.6f, 0.05f});
  piece->SetLayer(10);
  const engine::Vec3 nearGap{0, 0, 0};
  for (engine::GameObject* loose : {bottle, piece}) {
    SCOPED_TRACE(loose->name());
    bottle->SetActive(loose == bottle);
    piece->SetActive(loose == piece);
    auto straight = Plan({0, 0, -3});
    ASSERT_FALSE(straight.empty());
    EXPECT_LT(Closest(straight, nearGap), 0.5f);
    auto round = Plan({0, 0, -3}, 0.9f, true);
    ASSERT_FALSE(round.empty());
    EXPECT_GT(Closest(round, nearGap), 0.8f);
  }
}

TEST_F(AutoPlayPlannerTest, TheWayToTheExitEndsWhereTheExitTakesTheCharacter) {
  // A low wall with a gap; the exit stands just past it, and its volume reaches back over
  // the wall to cells from which the exit would never take the character.
  Box("Wall", {-3.5f, 0.7f, 0}, {5, 1.4f, 0.3f});
  Box("Wall", {3.5f, 0.7f, 0}, {5, 1.4f, 0.3f});
  engine::GameObject* exit = eng.world().CreateObject("Exit");
  exit->transform()->SetPosition({-2.5f, 0, 1.5f});
  auto* volume = exit->AddComponent<engine::SphereCollider>();
  volume->SetRadius(1.8f);
  volume->SetCenter({0, 0.9f, 0});
  volume->SetTrigger(true);
  exit->AddComponent<Exit>();
  target = exit;
  auto path = Plan({-2.5f, 0, -1.2f}, Exit::kTakeDistance - 0.5f);
  ASSERT_GE(path.size(), 2u);
  EXPECT_LT(std::hypot(path.back().x + 2.5f, path.back().z - 1.5f), Exit::kTakeDistance);
}

TEST_F(AutoPlayPlannerTest, AWallAcrossTheRoomLeavesNoPath) {
  Box("Wall", {0, 1.5f, 0}, {12, 3, 0.3f});
  auto path = Plan({0, 0, -3});
  EXPECT_TRUE(path.empty());
}

}  // namespace
