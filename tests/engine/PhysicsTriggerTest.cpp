#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "PhysicsFixture.h"
#include "engine/Layers.h"

using namespace engine;
using enginetest::BodyKind;
using enginetest::Record;
using enginetest::Enters;
using enginetest::Heard;
using enginetest::Journal;
using enginetest::TriggerCall;
using enginetest::TriggerKind;
constexpr auto kEnter = TriggerKind::Enter;
constexpr auto kExit = TriggerKind::Exit;

namespace {

using PhysicsTriggerTest = enginetest::PhysicsFixture;

// Steps until `o` has travelled past the trigger; one box per metre at `speed` m/s.
void Fly(Rigidbody* rb, float speed) {
  rb->SetUseGravity(false);
  rb->SetVelocity({speed, 0, 0});
}

// The calls `label` heard, in order.
std::vector<TriggerCall> CallsOf(const Journal& j, const std::string& label) {
  std::vector<TriggerCall> out;
  for (const TriggerCall& c : j)
    if (c.heard.label == label) out.push_back(c);
  return out;
}

// Enter once, a stay on every step after it while the overlap lasts, exit once.
void ExpectOneVisit(const std::vector<TriggerCall>& calls, const std::string& other, int minStays) {
  ASSERT_GE(calls.size(), 2u);
  EXPECT_EQ(calls.front().heard.kind, kEnter);
  EXPECT_EQ(calls.back().heard.kind, kExit);
  for (std::size_t i = 0; i < calls.size(); ++i) {
    EXPECT_EQ(calls[i].heard.other, other);
    if (i > 0 && i + 1 < calls.size()) {
      EXPECT_EQ(calls[i].heard.kind, TriggerKind::Stay);
    }
    if (i > 0) {
      EXPECT_EQ(calls[i].step, calls[i - 1].step + 1) << "a step without a call";
    }
  }
  EXPECT_GE(static_cast<int>(calls.size()) - 2, minStays);
}

TEST_F(PhysicsTriggerTest, EnterOnceStayEveryStepExitOnceToBothSides) {
  Journal j;
  GameObject* zone = Box("zone", {0, 0, 0}, BodyKind::Static, {1, 1, 1}, true);
  GameObject* ball = Box("ball", {-1.5f, 0, 0}, BodyKind::Dynamic, {0.5f, 0.5f, 0.5f});
  Record(zone, j);
  Record(ball, j);
  Fly(Body(ball), 5);  // 0.1 m per step over 1.5 m of overlap
  Steps(40);
  auto zoneCalls = CallsOf(j, "zone"), ballCalls = CallsOf(j, "ball");
  ExpectOneVisit(zoneCalls, "ball", 13);
  ExpectOneVisit(ballCalls, "zone", 13);
  ASSERT_EQ(zoneCalls.size(), ballCalls.size());
  for (std::size_t i = 0; i < zoneCalls.size(); ++i) {
    EXPECT_EQ(zoneCalls[i].heard.kind, ballCalls[i].heard.kind);
    EXPECT_EQ(zoneCalls[i].step, ballCalls[i].step);
  }
}

class TriggerSetupTest;

struct SetupCase {
  const char* name;
  void (*build)(TriggerSetupTest&, Journal&);
  std::vector<Heard> enters;  // every enter call expected, in any order; each starts one whole visit
};

class TriggerSetupTest : public enginetest::PhysicsFixture, public ::testing::WithParamInterface<SetupCase> {
 public:
  GameObject* MakeBox(const std::string& name, const Vec3& p, BodyKind k, const Vec3& s = {1, 1, 1},
                      bool trigger = false, Transform* parent = nullptr) {
    return Box(name, p, k, s, trigger, parent);
  }
};

// Everything moving passes right through within the steps run.
TEST_P(TriggerSetupTest, DeliversEachVisitToEachColliderObjectAndItsBodyObject) {
  Journal j;
  GetParam().build(*this, j);
  Steps(90);
  std::vector<Heard> expected = GetParam().enters;
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Enters(j), expected);
  for (const Heard& enter : expected) ExpectOneVisit(CallsOf(j, enter.label), enter.other, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Setups, TriggerSetupTest,
    ::testing::Values(
        // A kinematic body driven by its transform into a static trigger.
        SetupCase{"kinematicIntoStaticTrigger",
                  [](TriggerSetupTest& t, Journal& j) {
                    Record(t.MakeBox("zone", {0, 0, 0}, BodyKind::Static, {1, 1, 1}, true), j);
                    GameObject* door = t.MakeBox("door", {-2, 0, 0}, BodyKind::Kinematic);
                    Record(door, j);
                    door->AddComponent<enginetest::MoveEachStep>()->velocity = {3, 0, 0};
                  },
                  {{"zone", kEnter, "door"}, {"door", kEnter, "zone"}}},
        // The weapon: a trigger on a child of a dynamic body, the body's object hears too.
        SetupCase{"triggerOnChildOfDynamicBody",
                  [](TriggerSetupTest& t, Journal& j) {
                    GameObject* crate = t.MakeBox("crate", {0, 0, 0}, BodyKind::Kinematic);
                    Record(crate, j);
                    // The hero walks past the crate; only the weapon reaches into it.
                    GameObject* hero = t.MakeBox("hero", {-3, 0, 1}, BodyKind::Dynamic, {0.5f, 0.5f, 0.5f});
                    Record(hero, j);
                    GameObject* weapon = t.MakeBox("weapon", {-2, 0, 0.4f}, BodyKind::Static, {0.6f, 0.1f, 0.1f},
                                                   true, hero->transform());
                    Record(weapon, j);
                    Fly(hero->GetComponent<Rigidbody>(), 3);
                  },
                  {{"weapon", kEnter, "crate"}, {"hero", kEnter, "crate"}, {"crate", kEnter, "weapon"}}},
        // The other collider of a compound body is the child that overlaps.
        SetupCase{"otherIsTheCompoundChild",
                  [](TriggerSetupTest& t, Journal& j) {
                    Record(t.MakeBox("zone", {0, 0, 0}, BodyKind::Static, {1, 1, 1}, true), j);
                    GameObject* cart = t.MakeBox("cart", {-2, 5, 0}, BodyKind::Dynamic);
                    t.MakeBox("wheel", {-2, 0, 0}, BodyKind::Static, {0.5f, 0.5f, 0.5f}, false, cart->transform());
                    Fly(cart->GetComponent<Rigidbody>(), 3);
                  },
                  {{"zone", kEnter, "wheel"}}},
        // Without a body on either side nothing is reported.
        SetupCase{"noBodyNoReport",
                  [](TriggerSetupTest& t, Journal& j) {
                    Record(t.MakeBox("zone", {0, 0, 0}, BodyKind::Static, {1, 1, 1}, true), j);
                    Record(t.MakeBox("wall", {0.5f, 0, 0}, BodyKind::Static), j);
                  },
                  {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTriggerTest, DisablingDropsOverlapsWithoutExitAndReEnablingEntersAgain) {
  Journal j;
  GameObject* zone = Box("zone", {0, 0, 0}, BodyKind::Static, {2, 2, 2}, true);
  GameObject* crate = Box("crate", {0, 0, 0}, BodyKind::Kinematic);
  Record(zone, j);
  Steps(3);
  ASSERT_EQ(j.front().heard, (Heard{"zone", kEnter, "crate"}));

  Shape(crate)->SetEnabled(false);
  j.clear();
  Steps(3);
  EXPECT_TRUE(j.empty()) << j.front();

  Shape(crate)->SetEnabled(true);
  Steps(1);
  ASSERT_EQ(j.size(), 1u);
  EXPECT_EQ(j[0].heard, (Heard{"zone", kEnter, "crate"}));

  // Off and on again between two steps still counts as a new overlap.
  j.clear();
  Shape(crate)->SetEnabled(false);
  Shape(crate)->SetEnabled(true);
  Steps(1);
  ASSERT_EQ(j.size(), 1u);
  EXPECT_EQ(j[0].heard, (Heard{"zone", kEnter, "crate"}));

  crate->SetActive(false);
  j.clear();
  Steps(3);
  EXPECT_TRUE(j.empty()) << j.front();
}

TEST_F(PhysicsTriggerTest, ColliderDisabledBeforeTheOverlapGetsNothing) {
  Journal j;
  GameObject* zone = Box("zone", {0, 0, 0}, BodyKind::Static, {1, 1, 1}, true);
  GameObject* ball = Box("ball", {-2, 0, 0}, BodyKind::Dynamic, {0.5f, 0.5f, 0.5f});
  Record(zone, j);
  Record(ball, j);
  Shape(ball)->SetEnabled(false);
  Fly(Body(ball), 5);
  Steps(40);
  EXPECT_GT(ball->transform()->position().x, 1.5f);
  EXPECT_TRUE(j.empty()) << j.front();
}

class Breaker : public Component {
 public:
  int calls = 0;
  void OnTriggerEnter(Collider* other) override {
    ++calls;
    Destroy(other->gameObject());
    other->SetEnabled(false);
    throw std::runtime_error("boom");
  }
};

TEST_F(PhysicsTriggerTest, CallbacksMayDisableOrDestroyWhatTheyTouch) {
  Journal j;
  GameObject* zone = Box("zone", {0, 0, 0}, BodyKind::Static, {3, 1, 1}, true);
  auto* breaker = zone->AddComponent<Breaker>();
  GameObject* a = Box("a", {-0.5f, 0, 0}, BodyKind::Kinematic, {0.5f, 0.5f, 0.5f});
  GameObject* b = Box("b", {0.5f, 0, 0}, BodyKind::Kinematic, {0.5f, 0.5f, 0.5f});
  Record(a, j);
  Record(b, j);
  Steps(3);
  // Each enter ran once despite throwing; the disabled partners heard nothing after it.
  EXPECT_EQ(breaker->calls, 2);
  EXPECT_EQ(log.Count("OnTriggerEnter"), 2);
  for (const TriggerCall& c : j) EXPECT_EQ(c.heard.kind, kEnter) << c;
  EXPECT_LE(j.size(), 2u);
  EXPECT_EQ(FindObject("a"), nullptr);
  EXPECT_EQ(FindObject("b"), nullptr);
}

struct SpeedCase {
  const char* name;
  BodyKind owner;
  float speed;  // m/s
};

class FastTriggerTest : public enginetest::PhysicsFixture, public ::testing::WithParamInterface<SpeedCase> {};

TEST_P(FastTriggerTest, ThinWeaponNeverPassesThroughABoxUnnoticed) {
  const SpeedCase& c = GetParam();
  Journal j;
  // Both 5 cm thin, started so that no step ends with them overlapping.
  GameObject* box = Box("box", {0, 0, 0}, BodyKind::Kinematic, {0.05f, 1, 1});
  Record(box, j);
  GameObject* hand = Box("hand", {-3.1f, 5, 0}, c.owner, {0.2f, 0.2f, 0.2f});
  Box("weapon", {-3.1f, 0, 0}, BodyKind::Static, {0.1f, 0.1f, 0.1f}, true, hand->transform());
  if (c.owner == BodyKind::Dynamic) Fly(Body(hand), c.speed);
  else hand->AddComponent<enginetest::MoveEachStep>()->velocity = {c.speed, 0, 0};
  Steps(static_cast<int>(6 / (c.speed * 0.02f)));
  ASSERT_GT(box->transform()->position().x, -1);
  ASSERT_GT(hand->transform()->position().x, 2);
  ASSERT_FALSE(j.empty());
  EXPECT_EQ(j.front().heard, (Heard{"box", kEnter, "weapon"}));
  EXPECT_EQ(j.back().heard, (Heard{"box", kExit, "weapon"}));
}

INSTANTIATE_TEST_SUITE_P(Speeds, FastTriggerTest,
                         ::testing::Values(SpeedCase{"kinematic10", BodyKind::Kinematic, 10},
                                           SpeedCase{"dynamic10", BodyKind::Dynamic, 10},
                                           SpeedCase{"dynamic30", BodyKind::Dynamic, 30}),
                         [](const auto& info) { return std::string(info.param.name); });

struct SwingCase {
  const char* name;
  float walk;   // m/s along +x, of the character carrying the hand
  float swing;  // degrees per second, of the hand about y
  float boxX;   // where the thin box stands, chosen so that no step ends touching it
};

class SwungWeaponTest : public enginetest::PhysicsFixture, public ::testing::WithParamInterface<SwingCase> {};

// Whether two boxes turned about y only overlap (separating axes in the x-z plane).
bool OverlapXZ(const Vec3& ca, const Vec3& ha, const Quat& ra, const Vec3& cb, const Vec3& hb, const Quat& rb) {
  const Vec3 axes[] = {ra * Vec3(1, 0, 0), ra * Vec3(0, 0, 1), rb * Vec3(1, 0, 0), rb * Vec3(0, 0, 1)};
  auto reach = [](const Vec3& h, const Quat& r, const Vec3& axis) {
    return h.x * std::abs(glm::dot(r * Vec3(1, 0, 0), axis)) + h.z * std::abs(glm::dot(r * Vec3(0, 0, 1), axis));
  };
  for (const Vec3& axis : axes)
    if (std::abs(glm::dot(cb - ca, axis)) > reach(ha, ra, axis) + reach(hb, rb, axis)) return false;
  return true;
}

// A stick 1 m long held 0.3 m from a spinning hand on a walking character, and a 5 cm box
// beside the character's path: the stick's far half moves 0.3-0.5 m per step, so only the
// sweep between two steps' poses can see the box.
TEST_P(SwungWeaponTest, NeverPassesThroughABoxWithoutAnEnter) {
  const SwingCase& c = GetParam();
  Journal j;
  const Vec3 boxAt{c.boxX, 0, 0.9f}, boxHalf{0.025f, 0.5f, 0.3f};
  GameObject* box = Box("box", boxAt, BodyKind::Kinematic, 2.0f * boxHalf);
  Record(box, j);
  GameObject* hero = Box("hero", {-2, 0, 0}, BodyKind::Dynamic, {0.5f, 0.5f, 0.5f});
  Fly(Body(hero), c.walk);
  GameObject* hand = world().CreateObject("hand", hero->transform());
  GameObject* weapon = Box("weapon", {0, 0, 0}, BodyKind::Static, {0.1f, 0.1f, 1}, true, hand->transform());
  weapon->transform()->SetLocalPosition({0, 0, 0.8f});
  const Quat turn = QuatFromEuler({0, c.swing * 0.02f, 0});
  int touchingPoses = 0;
  for (int i = 0; i < 60; ++i) {
    hand->transform()->SetLocalRotation(hand->transform()->localRotation() * turn);
    // The pose the weapon takes for this step.
    touchingPoses += OverlapXZ(weapon->transform()->position(), {0.05f, 0.05f, 0.5f}, weapon->transform()->rotation(),
                               boxAt, boxHalf, QuatIdentity());
    Steps(1);
  }
  ASSERT_EQ(touchingPoses, 0) << "the set-up no longer needs the sweep";
  ASSERT_FALSE(j.empty());
  EXPECT_EQ(j.front().heard, (Heard{"box", kEnter, "weapon"}));
  EXPECT_EQ(j.back().heard, (Heard{"box", kExit, "weapon"}));
}

INSTANTIATE_TEST_SUITE_P(Swings, SwungWeaponTest,
                         ::testing::Values(SwingCase{"walking", 1.5f, 1200, 0.49f},
                                           SwingCase{"running", 6, 1500, 0.42f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTriggerTest, LayerMatrixFiltersAndLayerChangesReFilter) {
  Layers::SetLayerName(8, "Weapon");
  Layers::SetLayerName(9, "Ghost");
  Layers::SetLayersCollide(8, 9, false);
  Journal j;
  GameObject* zone = Box("zone", {0, 0, 0}, BodyKind::Static, {2, 2, 2}, true);
  zone->SetLayer(Layers::NameToLayer("Weapon"));
  Record(zone, j);
  GameObject* crate = Box("crate", {0, 0, 0}, BodyKind::Kinematic);
  crate->SetLayer(9);
  Steps(3);
  EXPECT_TRUE(j.empty()) << j.front();

  crate->SetLayer(0);
  Steps(1);
  ASSERT_EQ(j.size(), 1u);
  EXPECT_EQ(j[0].heard, (Heard{"zone", kEnter, "crate"}));

  // Solids too: a box on a layer the floor does not touch falls through it.
  GameObject* floor = Box("floor", {0, -10.5f, 0}, BodyKind::Static, {20, 1, 20});
  floor->SetLayer(9);
  GameObject* ghost = Box("ghostBox", {5, -9.5f, 0}, BodyKind::Dynamic);
  GameObject* solid = Box("solidBox", {-5, -9.5f, 0}, BodyKind::Dynamic);
  ghost->SetLayer(8);
  Steps(30);
  EXPECT_LT(ghost->transform()->position().y, -10.5f);
  EXPECT_NEAR(solid->transform()->position().y, -9.5f, 0.05f);
}

}  // namespace
