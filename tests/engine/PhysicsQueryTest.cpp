/*
 * Casts rays and boxes through small scenes and checks which collider is named, how far away it is
 * and which layers or triggers are skipped. No physics step runs in these tests, so queries have
 * to see objects as soon as they are created or enter the scene. The later tests load layers, tags
 * and the collision matrix from a settings file, and collider and body fields from JSON, where a
 * bad entry is logged and the rest still takes effect.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "PhysicsFixture.h"
#include "engine/Layers.h"
#include "engine/Physics.h"
#include "engine/Registry.h"

using namespace engine;
using enginetest::BodyKind;

namespace {

using PhysicsQueryTest = enginetest::PhysicsFixture;

// Floats of this size are 256 apart, so a cast that worked out the hit from its far end would miss
// the tolerances below.
constexpr float kFar = 2147483648.0f;  // 2^31

struct RayCase {
  const char* name;
  uint32_t mask;
  bool hitTriggers;
  float maxDistance;
  const char* expected;  // object name, or "" for no hit
  float distance;
};

class RaycastTest : public enginetest::PhysicsFixture, public ::testing::WithParamInterface<RayCase> {};

// Along +x from the origin: a trigger at 3 (layer 0), a crate at 6 (layer 8), a wall at 10 (layer 9).
TEST_P(RaycastTest, ReturnsTheNearestHitOnTheMask) {
  const RayCase& c = GetParam();
  Box("zone", {3, 0, 0}, BodyKind::Static, {1, 1, 1}, true);
  Box("crate", {6, 0, 0}, BodyKind::Dynamic)->SetLayer(8);
  Box("wall", {10, 0, 0}, BodyKind::Static, {1, 4, 4})->SetLayer(9);
  Body(FindObject("crate"))->SetUseGravity(false);
  // The direction has length 2 on purpose. Distances must come back in world units, so the crate's
  // face is at 5.5 and not at 2.75.
  auto hit = Physics::Raycast({0, 0, 0}, {2, 0, 0}, c.maxDistance, c.mask, c.hitTriggers);
  if (std::string(c.expected).empty()) {
    // The name is read only if the check fails, which is just when a hit exists.
    EXPECT_FALSE(hit) << hit->gameObject->name();
    return;
  }
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->gameObject->name(), c.expected);
  EXPECT_EQ(hit->collider, hit->gameObject->GetComponent<Collider>());
  EXPECT_NEAR(hit->distance, c.distance, 1e-4f);
  EXPECT_NEAR(hit->point.x, c.distance, 1e-4f);
  EXPECT_NEAR(hit->normal.x, -1, 1e-4f);
  // The zone and the wall have no Rigidbody, so for them both sides are null.
  EXPECT_EQ(hit->rigidbody, hit->gameObject->GetComponent<Rigidbody>());
}

// Each distance is the centre minus half the 1-unit thickness. The mask ~1u removes only layer 0,
// which hides the zone and leaves the crate as nearest. A reach of 9 stops short of the wall's
// face at 9.5.
INSTANTIATE_TEST_SUITE_P(
    Cases, RaycastTest,
    ::testing::Values(RayCase{"all", kAllLayers, true, kFar, "zone", 2.5f},
                      RayCase{"noTriggers", kAllLayers, false, kFar, "crate", 5.5f},
                      RayCase{"maskSkipsNearer", 1u << 9, true, kFar, "wall", 9.5f},
                      RayCase{"infinite", ~1u, true, kInfinity, "crate", 5.5f},
                      RayCase{"tooShort", 1u << 9, true, 9, "", 0},
                      RayCase{"emptyMask", 0, true, kFar, "", 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The ray starts at the centre of the room, whose sides are 2 away, yet the room is not reported.
// The first hit is the underside of the ceiling at 5 - 0.5 = 4.5.
TEST_F(PhysicsQueryTest, RaysStartingInsideAColliderPassThroughIt) {
  Box("room", {0, 0, 0}, BodyKind::Static, {4, 4, 4});
  Box("ceiling", {0, 5, 0}, BodyKind::Static, {10, 1, 10});
  auto hit = Physics::Raycast({0, 0, 0}, {0, 1, 0}, kFar);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->gameObject->name(), "ceiling");
  EXPECT_NEAR(hit->distance, 4.5f, 1e-4f);
}

struct FootprintCase {
  const char* name;
  float x;    // centre of a 1 x 1 footprint; the wall spans x = 2..3
  float yaw;  // degrees the footprint is turned about y
  const char* expected;
  float distance;  // from y = 50 to where the box's bottom (y - 0.5) meets the top
};

class ExitSearchTest : public enginetest::PhysicsFixture, public ::testing::WithParamInterface<FootprintCase> {};

// The exit's ground search: a box cast straight down against the "Map" layer, where the
// floor "Ground" and the walls lie, must name the wall whenever the footprint reaches it.
TEST_P(ExitSearchTest, BoxCastDownHitsTheWallOnlyWhereTheFootprintOverlapsIt) {
  const FootprintCase& c = GetParam();
  // The names must be set before GetMask looks them up.
  Layers::SetLayerName(8, "Map");
  Layers::SetLayerName(9, "Top");
  Box("Ground", {0, -0.5f, 0}, BodyKind::Static, {20, 1, 20})->SetLayer(8);
  Box("Wall", {2.5f, 1.5f, 0}, BodyKind::Static, {1, 3, 6})->SetLayer(8);
  Box("Lamp", {0, 10, 0}, BodyKind::Static, {20, 0.1f, 20})->SetLayer(9);  // in the way, on another layer
  const Quat turned = QuatFromEuler({0, c.yaw, 0});
  auto hit = Physics::BoxCast({c.x, 50, 0}, {0.5f, 0.5f, 0.5f}, {0, -1, 0}, turned, kFar, Layers::GetMask({"Map"}));
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->gameObject->name(), c.expected);
  EXPECT_NEAR(hit->distance, c.distance, 1e-3f);
  EXPECT_NEAR(hit->point.y, 49.5f - c.distance, 1e-3f);
  EXPECT_NEAR(hit->normal.y, 1, 1e-3f);

  // With the lamp's layer in the mask, the lamp is the nearest hit.
  hit = Physics::BoxCast({c.x, 50, 0}, {0.5f, 0.5f, 0.5f}, {0, -1, 0}, turned, kFar, Layers::GetMask({"Map", "Top"}));
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->gameObject->name(), "Lamp");
}

INSTANTIATE_TEST_SUITE_P(Footprints, ExitSearchTest,
                         ::testing::Values(FootprintCase{"clear", 0, 0, "Ground", 49.5f},
                                           FootprintCase{"besideTheWall", 1.45f, 0, "Ground", 49.5f},
                                           FootprintCase{"edgeOverlapsTheWall", 1.6f, 0, "Wall", 46.5f},
                                           FootprintCase{"onTheWall", 2.5f, 0, "Wall", 46.5f},
                                           FootprintCase{"pastTheWall", 3.55f, 0, "Ground", 49.5f},
                                           // Turned 45 degrees the corners reach 0.71 from the centre.
                                           FootprintCase{"turnedCornerReachesTheWall", 1.4f, 45, "Wall", 46.5f},
                                           FootprintCase{"turnedCornerShortOfTheWall", 1.25f, 45, "Ground", 49.5f}),
                         [](const auto& info) { return std::string(info.param.name); });

// Unlike a ray, a box that starts in an overlap reports it. Its bottom is at 0.3 and the crate's
// top at 0.5, so the distance is exactly zero.
TEST_F(PhysicsQueryTest, BoxCastStartingInsideSomethingHitsItAtZero) {
  Box("crate", {0, 0, 0}, BodyKind::Static);
  auto hit = Physics::BoxCast({0, 0.8f, 0}, {0.5f, 0.5f, 0.5f}, {0, -1, 0}, QuatIdentity(), 10);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->gameObject->name(), "crate");
  EXPECT_EQ(hit->distance, 0);
}

TEST_F(PhysicsQueryTest, BadCastsHitNothing) {
  Box("crate", {0, 0, 0}, BodyKind::Static);
  const float nan = std::nanf("");
  EXPECT_FALSE(Physics::Raycast({0, 5, 0}, {0, 0, 0}));
  EXPECT_FALSE(Physics::Raycast({0, 5, 0}, {0, nan, 0}));
  // The crate lies straight below, so only the negative length can prevent a hit.
  EXPECT_FALSE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, -1));
  EXPECT_FALSE(Physics::BoxCast({0, 5, 0}, {nan, 1, 1}, {0, -1, 0}));
  EXPECT_TRUE(Physics::BoxCast({0, 5, 0}, {-1, -1, -1}, {0, -1, 0}));  // extents are sizes either way
}

class ProjectSettingsTest : public enginetest::PhysicsFixture {
 protected:
  std::string path = ::testing::TempDir() + "physics_project_settings.json";
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // settings are loaded.
  void Write(const std::string& text) { std::ofstream(path) << text; }
  // Runs even after a failed assertion, so no settings file is left for the next test.
  void TearDown() override { std::remove(path.c_str()); }
};

// A name's place in the "layers" array is its layer number, which makes "Ground" 8 and "Player" 9.
// Empty strings hold a place without naming it. Matrix entries may use names or numbers.
TEST_F(ProjectSettingsTest, LoadsLayersTagsAndMatrixAndSkipsBadEntries) {
  Write(R"({
    "layers": ["Default", "TransparentFX", "Ignore Raycast", "", "Water", "UI", "", "", "Ground", "Player", 7],
    "tags": ["Untagged", "Player", "Breakable"],
    "collisionMatrix": [["Player", "Ground", false], [9, 9, false], ["Player", "Nowhere", false], ["Ground"]]
  })");
  // Bad entries are skipped one by one and do not make the load fail.
  EXPECT_TRUE(Layers::LoadProjectSettings(path));
  EXPECT_EQ(Layers::NameToLayer("Ground"), 8);
  EXPECT_EQ(Layers::LayerToName(9), "Player");
  EXPECT_EQ(Layers::NameToLayer("Nowhere"), -1);
  EXPECT_EQ(Layers::Tags(), (std::vector<std::string>{"Untagged", "Player", "Breakable"}));
  EXPECT_FALSE(Layers::LayersCollide(8, 9));
  // One matrix entry has to switch off the pair in both orders.
  EXPECT_FALSE(Layers::LayersCollide(9, 8));
  EXPECT_FALSE(Layers::LayersCollide(9, 9));
  EXPECT_TRUE(Layers::LayersCollide(0, 9));
  // The bad entries: a non-name layer, an unknown layer, a short matrix entry.
  EXPECT_EQ(log.Count(path), 3);
  EXPECT_TRUE(log.Contains("\"Nowhere\""));

  // An unknown name from data falls back to Default, naming the object.
  EXPECT_EQ(Layers::LayerFromData("Nowhere", "Chair"), 0);
  EXPECT_EQ(log.Count("PHYSICS: Chair"), 1);
}

// Broken JSON and an absent file each return false and log one line, and the layer names and
// matrix keep their earlier values.
TEST_F(ProjectSettingsTest, UnreadableFilesChangeNothing) {
  Write("{ not json");
  EXPECT_FALSE(Layers::LoadProjectSettings(path));
  EXPECT_FALSE(Layers::LoadProjectSettings(path + ".missing"));
  EXPECT_EQ(log.Count("PHYSICS: "), 2);
  EXPECT_EQ(Layers::LayerToName(0), "Default");
  EXPECT_TRUE(Layers::LayersCollide(3, 4));
}

}  // namespace

namespace {

TEST_F(PhysicsQueryTest, DataFieldsReachTheColliderAndBody) {
  RegisterEngineTypes();
  const Registry& r = Registry::Instance();
  // The object is detached so that its components receive their data before it enters the scene,
  // as an object loaded from a file would.
  GameObject* o = world().CreateDetached("table");
  auto* box = o->AddComponent<BoxCollider>();
  auto* rb = o->AddComponent<Rigidbody>();
  // Reading succeeds although one edge is negative, because the collider corrects the value
  // itself.
  ASSERT_TRUE(r.ReadJson(R"({"center": [0, 1, 0], "size": [2, -2, 2], "isTrigger": false})", *box, "table.json"));
  ASSERT_TRUE(r.ReadJson(R"({"mass": 0, "isKinematic": true, "constraints": 112})", *rb, "table.json"));
  world().EnterScene(o);
  EXPECT_EQ(log.Count("PHYSICS: table"), 2);  // the negative edge, the zero mass
  EXPECT_TRUE(rb->isKinematic());
  // The constraints arrive as a plain number and must read back as frozen rotation.
  EXPECT_TRUE(rb->freezeRotation());
  auto hit = Physics::Raycast({0, 10, 0}, {0, -1, 0});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, box);
  // The centre at y = 1 plus half the corrected height of 2 puts the top at 2.
  EXPECT_NEAR(hit->point.y, 2, 1e-4f);
}

}  // namespace
