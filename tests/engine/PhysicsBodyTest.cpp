/*
 * Puts rigid bodies and colliders through exact numbers of physics steps and compares the results
 * with hand-computed motion. A test builds its scene with Box, changes bodies or transforms, calls
 * Steps and then reads velocities and positions, or casts a ray to see where a collider really is.
 * The parameterised suites cover force modes, explosions and bad input, where the engine must log
 * a line naming the object and carry on with finite values.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "PhysicsFixture.h"
#include "engine/CapsuleCollider.h"
#include "engine/MeshFilter.h"
#include "engine/Physics.h"
#include "engine/SphereCollider.h"

using namespace engine;
using enginetest::BodyKind;

namespace {

using PhysicsBodyTest = enginetest::PhysicsFixture;

// Must equal the engine's fixed time step, because the expected velocities are computed from it.
constexpr float kStep = 0.02f;

struct ForceCase {
  const char* name;
  ForceMode mode;
  float atOnce;     // x velocity right after the call
  float afterStep;  // x velocity after one step
};

class ForceModeTest : public enginetest::PhysicsFixture, public ::testing::WithParamInterface<ForceCase> {};

// The expected values for a push of 10: Impulse divides by mass at once, 10 / 2 = 5;
// VelocityChange ignores mass, 10; Force needs a step, 10 / 2 * 0.02 = 0.1; Acceleration needs a
// step but ignores mass, 10 * 0.02 = 0.2.
TEST_P(ForceModeTest, ImpulsesActAtOnceForcesOverTheNextStep) {
  const ForceCase& c = GetParam();
  GameObject* o = Box("box", {0, 10, 0}, BodyKind::Dynamic);
  Rigidbody* rb = Body(o);
  rb->SetMass(2);
  rb->SetUseGravity(false);
  rb->SetAngularDrag(0);
  rb->AddForce({10, 0, 0}, c.mode);
  EXPECT_NEAR(rb->velocity().x, c.atOnce, 1e-5f);
  Steps(1);
  EXPECT_NEAR(rb->velocity().x, c.afterStep, 1e-5f);
  // A continuous force lasts one step only.
  Steps(1);
  EXPECT_NEAR(rb->velocity().x, c.afterStep, 1e-5f);
}

// 10 units on a 2 kg body over a 0.02 s step.
INSTANTIATE_TEST_SUITE_P(Modes, ForceModeTest,
                         ::testing::Values(ForceCase{"impulse", ForceMode::Impulse, 5, 5},
                                           ForceCase{"velocityChange", ForceMode::VelocityChange, 10, 10},
                                           ForceCase{"force", ForceMode::Force, 0, 10.0f / 2 * kStep},
                                           ForceCase{"acceleration", ForceMode::Acceleration, 0, 10 * kStep}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsBodyTest, GravityPullsDynamicBodiesOnly) {
  Rigidbody* falling = Body(Box("falling", {0, 10, 0}, BodyKind::Dynamic));
  Rigidbody* floating = Body(Box("floating", {5, 10, 0}, BodyKind::Dynamic));
  floating->SetUseGravity(false);
  GameObject* kinematic = Box("kinematic", {10, 10, 0}, BodyKind::Kinematic);
  Steps(1);
  EXPECT_NEAR(falling->velocity().y, -9.81f * kStep, 1e-4f);
  Steps(49);
  // Fifty steps are one second, an exact fall of 4.905. Summing the motion step by step, with
  // velocity updated first, falls about 0.1 further, which the tolerance allows for.
  EXPECT_NEAR(falling->transform()->position().y, 10 - 0.5f * 9.81f, 0.15f);
  EXPECT_EQ(floating->transform()->position(), Vec3(5, 10, 0));
  EXPECT_EQ(kinematic->transform()->position(), Vec3(10, 10, 0));
}

struct ExplosionCase {
  const char* name;
  Vec3 body;  // the explosion is at the origin, force 8, radius 4
  float upwards;
  Vec3 expected;  // velocity of a 1 kg body after an impulse-mode explosion
};

class ExplosionTest : public enginetest::PhysicsFixture, public ::testing::WithParamInterface<ExplosionCase> {};

// The push is force * (1 - distance / radius) along the line from the centre to the body. At
// distance 1 that is 8 * (1 - 1/4) = 6, at distance 3 it is 8 * (1 - 3/4) = 2, and from the radius
// outward it is zero.
TEST_P(ExplosionTest, FallsOffLinearlyToTheRadius) {
  const ExplosionCase& c = GetParam();
  Rigidbody* rb = Body(Box("box", c.body, BodyKind::Dynamic, {0.2f, 0.2f, 0.2f}));
  rb->SetUseGravity(false);
  Steps(1);
  rb->AddExplosionForce(8, {0, 0, 0}, 4, c.upwards, ForceMode::Impulse);
  Vec3 v = rb->velocity();
  // Matters for the coincident case: a body exactly at the centre has no direction, and
  // normalising a zero vector would give NaN.
  ASSERT_TRUE(IsFinite(v));
  EXPECT_NEAR(v.x, c.expected.x, 1e-4f);
  EXPECT_NEAR(v.y, c.expected.y, 1e-4f);
  EXPECT_NEAR(v.z, c.expected.z, 1e-4f);
}

// Sine and cosine of 45 degrees. In the upwards case the direction runs from (0, -1, 0) to (1, 0,
// 0), while the strength stays 6 because the falloff still uses the distance of 1 from the real
// centre.
const float kHalfRoot2 = std::sqrt(0.5f);
INSTANTIATE_TEST_SUITE_P(
    Cases, ExplosionTest,
    ::testing::Values(ExplosionCase{"near", {1, 0, 0}, 0, {6, 0, 0}},
                      ExplosionCase{"far", {0, 0, -3}, 0, {0, 0, -2}},
                      ExplosionCase{"atRadius", {4, 0, 0}, 0, {0, 0, 0}},
                      ExplosionCase{"beyond", {5, 0, 0}, 0, {0, 0, 0}},
                      ExplosionCase{"coincident", {0, 0, 0}, 0, {0, 0, 0}},
                      // The direction is taken from one unit below the centre: 45 degrees up.
                      ExplosionCase{"upwards", {1, 0, 0}, 1, {6 * kHalfRoot2, 6 * kHalfRoot2, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsBodyTest, KinematicBodyFollowsItsTransformPushesAndRestartsFromRest) {
  Box("floor", {0, -0.5f, 0}, BodyKind::Static, {20, 1, 20});
  GameObject* pusher = Box("pusher", {-2, 0.5f, 0}, BodyKind::Kinematic);
  GameObject* crate = Box("crate", {0, 0.5f, 0}, BodyKind::Dynamic);
  Steps(5);
  for (int i = 0; i < 50; ++i) {
    // One small move before each step gives steady motion: 0.04 every 0.02 s. Fifty of them carry
    // the pusher from x = -2 to 0, and its leading face to 0.5, through the place where the crate
    // stood.
    pusher->transform()->Translate({0.04f, 0, 0});  // 2 m/s
    Steps(1);
  }
  EXPECT_NEAR(pusher->transform()->position().x, 0, 1e-4f);
  EXPECT_NEAR(pusher->transform()->position().y, 0.5f, 1e-5f);
  EXPECT_GT(crate->transform()->position().x, 0.5f) << "the crate was pushed";

  Rigidbody* rb = Body(pusher);
  // A jump of 5 units within one 0.02 s step would amount to 250 m/s sideways if it were read as
  // motion. The checks below make sure none of that is left when the body turns dynamic.
  pusher->transform()->SetPosition({-5, 3, 0});
  Steps(1);
  rb->SetKinematic(false);
  EXPECT_EQ(rb->velocity(), Vec3(0)) << "released from rest, however it moved before";
  Steps(1);
  // The first step after the release adds gravity alone.
  EXPECT_NEAR(rb->velocity().y, -9.81f * kStep, 1e-4f);
  EXPECT_NEAR(rb->velocity().x, 0, 1e-5f);
}

TEST_F(PhysicsBodyTest, ChildGivenItsOwnBodyFliesWhileItsParentStays) {
  Box("floor", {0, -0.5f, 0}, BodyKind::Static, {20, 1, 20});
  GameObject* vase = Box("vase", {0, 0.5f, 0}, BodyKind::Dynamic);
  // Static here means that Box adds no Rigidbody, so the collider belongs to the nearest body
  // above it, the vase's. The position is in world space even though there is a parent.
  GameObject* shard = Box("shard", {0, 0.5f, 1.2f}, BodyKind::Static, {1, 1, 1}, false, vase->transform());
  Steps(30);
  // Until it has a body of its own, the shard is part of the vase.
  EXPECT_NEAR(Body(vase)->worldCenterOfMass().z, 0.6f, 1e-3f);
  // Recorded after the pair has settled, so that any later shift comes from the split.
  Vec3 vaseAt = vase->transform()->position();

  // Adding a body takes the shard's box out of the vase's compound shape. The vase's centre of
  // mass then returns from z = 0.6, the midpoint of two equal boxes, to its own box at z = 0.
  auto* rb = shard->AddComponent<Rigidbody>();
  rb->AddForce({0, 10, 0}, ForceMode::VelocityChange);
  Steps(15);
  EXPECT_EQ(shard->transform()->parent(), vase->transform());
  // After 15 steps (0.3 s) the shard has risen about 10 * 0.3 - 0.44 = 2.6 units from y = 0.5,
  // although it is still a child of the vase.
  EXPECT_GT(shard->transform()->position().y, 2);
  EXPECT_NEAR(glm::length(vase->transform()->position() - vaseAt), 0, 5e-3f);
  EXPECT_NEAR(Body(vase)->worldCenterOfMass().z, 0, 1e-3f);
  EXPECT_EQ(Shape(shard)->attachedRigidbody(), rb);

  // Without its body again, the shard joins the vase's shape where it now is.
  Destroy(rb);
  Steps(1);
  EXPECT_EQ(Shape(shard)->attachedRigidbody(), Body(vase));
}

TEST_F(PhysicsBodyTest, FrozenAxesHold) {
  Rigidbody* rb = Body(Box("character", {0, 5, 0}, BodyKind::Dynamic));
  // Gravity stays on, so holding y = 5 shows that the position constraint works against a real
  // force.
  rb->SetConstraints(kFreezeRotation | kFreezePositionY);
  rb->AddTorque({3, 4, 5}, ForceMode::Impulse);
  // Spin is set directly as well as through torque, so both ways in must be stopped by the
  // constraint.
  rb->SetAngularVelocity({1, 1, 1});
  rb->AddForce({1, 0, 0}, ForceMode::VelocityChange);
  Steps(10);
  // Compared exactly, because a frozen axis must have no spin at all, not just a damped one.
  EXPECT_EQ(rb->angularVelocity(), Vec3(0));
  EXPECT_NEAR(glm::dot(rb->transform()->rotation(), QuatIdentity()), 1, 1e-6f);
  EXPECT_FLOAT_EQ(rb->transform()->position().y, 5);
  // The free axis still moves: 1 m/s for 10 steps is about 0.2.
  EXPECT_GT(rb->transform()->position().x, 0.1f);
}

TEST_F(PhysicsBodyTest, RestingBoxesFallAsleepAndWakeWhenTheirSupportGoes) {
  GameObject* floor = Box("floor", {0, -0.5f, 0}, BodyKind::Static, {20, 1, 20});
  Rigidbody* a = Body(Box("a", {0, 0.6f, 0}, BodyKind::Dynamic));
  Rigidbody* b = Body(Box("b", {3, 0.6f, 0}, BodyKind::Dynamic));
  // Four seconds, enough for the 0.1 drop to settle and for the bodies to count as idle.
  Steps(200);
  EXPECT_TRUE(a->isSleeping());
  EXPECT_TRUE(b->isSleeping());
  float restingY = a->transform()->position().y;
  Steps(10);
  // Exact equality holds because a sleeping body is not moved at all.
  EXPECT_EQ(a->transform()->position().y, restingY);

  // A sleeping body gets no gravity, so unless removing the floor wakes the boxes they would hang
  // in the air.
  floor->SetActive(false);
  Steps(10);
  EXPECT_FALSE(a->isSleeping());
  // Ten steps of free fall are about 0.2 units, twice what is asked for.
  EXPECT_LT(a->transform()->position().y, restingY - 0.1f);
}

TEST_F(PhysicsBodyTest, CodeMovesTeleportBodiesAndStaticColliders) {
  GameObject* wall = Box("wall", {0, 0, 0}, BodyKind::Static);
  GameObject* crate = Box("crate", {0, 10, 0}, BodyKind::Dynamic);
  Body(crate)->SetUseGravity(false);
  Steps(1);
  wall->transform()->SetPosition({5, 0, 0});
  crate->transform()->SetPosition({-5, 0, 0});
  // Queries see the moves at once, before any step.
  auto hit = Physics::Raycast({-10, 0, 0}, {1, 0, 0});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->gameObject, crate);
  // The crate's near face is at x = -5.5, which is 4.5 from the ray's start.
  EXPECT_NEAR(hit->distance, 4.5f, 1e-4f);
  Steps(1);
  // The step must not pull the crate back to where the simulation last had it.
  EXPECT_EQ(crate->transform()->position(), Vec3(-5, 0, 0));
  hit = Physics::Raycast({10, 0, 0}, {-1, 0, 0});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->gameObject, wall);
  EXPECT_NEAR(hit->point.x, 5.5f, 1e-4f);
}

TEST_F(PhysicsBodyTest, AMoveMadeJustBeforeAnotherColliderLeavesIsStillSeen) {
  // Made before the wall and kept off the ray's line at z = 10, so it matters only by leaving the
  // set of watched colliders.
  GameObject* first = Box("first", {0, 0, 10}, BodyKind::Static);
  GameObject* wall = Box("wall", {0, 0, 0}, BodyKind::Static);
  Steps(1);
  wall->transform()->SetPosition({5, 0, 0});
  // The world renumbers what it watches when one leaves; the wall's move is still pending.
  Shape(first)->SetEnabled(false);
  auto hit = Physics::Raycast({10, 0, 0}, {-1, 0, 0});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->gameObject, wall);
  // If the pending move were lost or credited to another collider, the ray would meet the wall's
  // old face at 0.5.
  EXPECT_NEAR(hit->point.x, 5.5f, 1e-4f);
}

TEST_F(PhysicsBodyTest, ShapesTakeTheObjectScaleAndMeshBounds) {
  GameObject* big = Box("big", {0, 0, 0}, BodyKind::Static);
  big->transform()->SetLocalScale({4, 1, 1});
  GameObject* pillar = world().CreateObject("pillar");
  pillar->transform()->SetPosition({0, 0, 5});
  // The mesh has to be in place before the BoxCollider is added, since the collider takes its
  // first size from the mesh bounds.
  pillar->AddComponent<MeshFilter>()->mesh = PrimitiveMesh::Cylinder;
  auto* fromMesh = pillar->AddComponent<BoxCollider>();
  EXPECT_EQ(fromMesh->size(), Vec3(1, 2, 1));

  auto hit = Physics::Raycast({-10, 0, 0}, {1, 0, 0});
  ASSERT_TRUE(hit);
  // An edge of 1 scaled by 4 puts the near face at x = -2, 8 away from x = -10.
  EXPECT_NEAR(hit->distance, 8, 1e-4f);
  hit = Physics::Raycast({0, 10, 5}, {0, -1, 0});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, fromMesh);
  // The cylinder is 2 high and centred at y = 0, so its top is at 1.
  EXPECT_NEAR(hit->point.y, 1, 1e-4f);
}

// The action is a plain function pointer, so the lambdas cannot capture anything and must use
// constants at namespace scope.
struct BadInputCase {
  const char* name;
  void (*apply)(Rigidbody&);
  const char* logged;
};

class BadBodyInputTest : public enginetest::PhysicsFixture, public ::testing::WithParamInterface<BadInputCase> {};

TEST_P(BadBodyInputTest, LogsOneLineNamingTheObjectAndStaysFinite) {
  GameObject* o = Box("crate", {0, 2, 0}, BodyKind::Dynamic);
  Rigidbody* rb = Body(o);
  GetParam().apply(*rb);
  // Exactly one line: a bad value must be neither silent nor reported again on its way through the
  // engine.
  EXPECT_EQ(log.Count("PHYSICS: crate"), 1);
  EXPECT_TRUE(log.Contains(GetParam().logged));
  // A refused mass leaves the old one in place, and the bad force and velocity cases must not
  // touch it either.
  EXPECT_FLOAT_EQ(rb->mass(), 1);
  // A NaN or infinity that slipped into the simulation would spread to position and velocity
  // during these steps.
  Steps(5);
  EXPECT_TRUE(IsFinite(rb->transform()->position()));
  EXPECT_TRUE(IsFinite(rb->velocity()));
  EXPECT_TRUE(IsFinite(rb->angularVelocity()));
}

const float kNaN = std::nanf("");
const float kInf = std::numeric_limits<float>::infinity();
INSTANTIATE_TEST_SUITE_P(
    Cases, BadBodyInputTest,
    ::testing::Values(BadInputCase{"zeroMass", [](Rigidbody& rb) { rb.SetMass(0); }, "mass"},
                      BadInputCase{"negativeMass", [](Rigidbody& rb) { rb.SetMass(-3); }, "mass"},
                      BadInputCase{"nanForce", [](Rigidbody& rb) { rb.AddForce({kNaN, 0, 0}); }, "AddForce"},
                      BadInputCase{"infiniteImpulse",
                                   [](Rigidbody& rb) { rb.AddForce({0, kInf, 0}, ForceMode::Impulse); }, "AddForce"},
                      BadInputCase{"nanVelocity", [](Rigidbody& rb) { rb.SetVelocity({0, 0, kNaN}); }, "velocity"},
                      BadInputCase{"infiniteAngularVelocity",
                                   [](Rigidbody& rb) { rb.SetAngularVelocity({kInf, 0, 0}); }, "angularVelocity"},
                      BadInputCase{"nanExplosion",
                                   [](Rigidbody& rb) { rb.AddExplosionForce(kNaN, {0, 0, 0}, 5); }, "Explosion"}),
    [](const auto& info) { return std::string(info.param.name); });

struct BadShapeCase {
  const char* name;
  void (*apply)(GameObject&);  // adds a collider to "shelf" at the origin and gives it bad data
  int lines;                   // one per problem
  float hitAt;                 // where a ray along +x from x = -5 meets the safe shape
};

class BadShapeInputTest : public enginetest::PhysicsFixture, public ::testing::WithParamInterface<BadShapeCase> {};

// A negative size counts as its absolute value, so an edge of -2 gives a face at x = -1 and a hit
// at distance 4. A NaN edge is dropped and the old size kept. Zero sizes must still leave
// something for the ray to hit.
TEST_P(BadShapeInputTest, LogsEachProblemNamingTheObjectAndUsesASafeShape) {
  GameObject* o = world().CreateObject("shelf");
  GetParam().apply(*o);
  // Problems are counted per value, so a size with one negative and one zero edge logs two lines.
  EXPECT_EQ(log.Count("PHYSICS: shelf"), GetParam().lines);
  auto hit = Physics::Raycast({-5, 0, 0}, {1, 0, 0});
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->distance, 5 + GetParam().hitAt, 5e-3f);  // Bullet meets curved shapes to a few mm
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadShapeInputTest,
    ::testing::Values(
        BadShapeCase{"negativeEdge", [](GameObject& o) { o.AddComponent<BoxCollider>()->SetSize({-2, 1, 1}); }, 1, -1},
        BadShapeCase{"zeroEdge", [](GameObject& o) { o.AddComponent<BoxCollider>()->SetSize({1, 0, 1}); }, 1, -0.5f},
        BadShapeCase{"negativeAndZeroEdges", [](GameObject& o) { o.AddComponent<BoxCollider>()->SetSize({-2, 0, 1}); },
                     2, -1},
        BadShapeCase{"nanEdgeKeepsTheOldSize",
                     [](GameObject& o) { o.AddComponent<BoxCollider>()->SetSize({1, std::nanf(""), 1}); }, 1, -0.5f},
        BadShapeCase{"negativeRadius", [](GameObject& o) { o.AddComponent<SphereCollider>()->SetRadius(-2); }, 1, -2},
        BadShapeCase{"zeroRadius", [](GameObject& o) { o.AddComponent<SphereCollider>()->SetRadius(0); }, 1, -0.001f},
        BadShapeCase{"negativeHeight", [](GameObject& o) { o.AddComponent<CapsuleCollider>()->SetHeight(-4); }, 1,
                     -0.5f},
        BadShapeCase{"unknownAxis", [](GameObject& o) { o.AddComponent<CapsuleCollider>()->SetDirection(5); }, 1,
                     -0.5f}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
