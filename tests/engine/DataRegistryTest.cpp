/*
 * Checks the type registry through the ways it is used: writing and reading templates, parsing
 * single values, enum names, data assets, field copying and operations called by name. Types such
 * as Probe, Shake and Table come from the shared test header, and the fixture supplies the asset
 * database, a world, a folder and the captured log. Several tests end by requiring that no data
 * line was logged, so a value that is read correctly but with a complaint fails too.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "DataTestTypes.h"
#include "engine/MeshFilter.h"
#include "engine/Operations.h"
#include "engine/World.h"

using namespace engine;
using namespace datatest;

namespace {

using DataRegistryTest = DataFixture;

// A quaternion and its negative describe the same rotation, so the sign of the dot product is
// dropped. For unit quaternions the limit of 0.9999 allows about 1.6 degrees between the two.
bool SameRotation(const Quat& a, const Quat& b) { return std::abs(glm::dot(a, b)) > 0.9999f; }

TEST_F(DataRegistryTest, EveryFieldKindSurvivesWritingAndReadingBack) {
  Material* mat = assets().Add(std::make_unique<Material>("Shiny"));
  AudioClip* clip = assets().Add(std::make_unique<AudioClip>("Boom", "/tmp/boom.wav"));
  Template* other = assets().CreateTemplate("Other");
  Template* rig = assets().CreateTemplate("Rig");
  GameObject* root = rig->root();
  root->SetTag("Player");
  root->SetLayer(5);
  root->transform()->SetLocalPosition({1, 2, 3});
  root->transform()->SetLocalEulerAngles({10, 20, 30});
  root->transform()->SetLocalScale({2, 2, 2});
  // An inactive object with a disabled probe below it: both flags must survive, and references
  // must still reach objects in an inactive branch.
  GameObject* hand = world().CreatePrototype("Hand", root->transform());
  hand->SetActive(false);
  GameObject* tip = world().CreatePrototype("Tip", hand->transform());
  auto* tipProbe = tip->AddComponent<Probe>();
  tipProbe->SetEnabled(false);

  auto* p = root->AddComponent<Probe>();
  p->flag = true;
  p->count = -42;
  p->small = 200;
  p->speed = 2.5f;
  p->precise = 1e-9;
  // Holds a quote, which has to be escaped in JSON, and a two-byte UTF-8 character.
  p->label = "quote \" and unicode \xC3\xA9";
  p->v2 = {1, 2};
  p->v3 = {3, 4, 5};
  p->v4 = {6, 7, 8, 9};
  p->rot = QuatFromEuler({0, 90, 0});
  p->tint = {0.25f, 0.5f, 0.75f, 0.5f};
  p->mood = Mood::Angry;
  p->list = {1, 2.5f};
  p->shake = {1, 2, {3, 4}};
  p->shakes = {{0.5f, 1, {}}, {2, 3, {7}}};
  // These references stay inside the tree being written, to an object, to a component and to a
  // list holding the root itself. The material, template and clip further down are assets outside
  // it.
  p->target = tip;
  p->peer = tipProbe;
  p->targets = {root, hand};
  p->material = mat;
  p->prefab = other;
  p->clip = clip;
  p->anyAsset = mat;
  p->SetHalf(3);

  std::string text = assets().WriteJson(*rig);
  // Read under a second name, so that both trees exist side by side and can be compared.
  Template* back = assets().AddTemplateJson("RigBack", text, "rig.json");
  ASSERT_NE(back, nullptr);
  EXPECT_THAT(DataLines(), testing::IsEmpty());
  // Writing what was read gives the same text: no field, flag or reference was lost.
  EXPECT_EQ(assets().WriteJson(*back), text);

  // The values are compared one by one as well, since a field left out of the first text would be
  // missing from the second too.
  GameObject* r2 = back->root();
  EXPECT_EQ(r2->tag(), "Player");
  EXPECT_EQ(r2->layer(), 5);
  EXPECT_TRUE(SameRotation(r2->transform()->localRotation(), root->transform()->localRotation()));
  Transform* hand2 = r2->transform()->Find("Hand");
  ASSERT_NE(hand2, nullptr);
  EXPECT_FALSE(hand2->gameObject()->activeSelf());
  GameObject* tip2 = r2->transform()->Find("Hand/Tip")->gameObject();
  auto* q = r2->GetComponent<Probe>();
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(q->typeName(), "TestProbe");
  EXPECT_EQ(q->count, -42);
  EXPECT_EQ(q->small, 200);
  // Compared exactly, so the text must carry enough digits to give back the same double.
  EXPECT_EQ(q->precise, 1e-9);
  EXPECT_EQ(q->label, p->label);
  EXPECT_EQ(q->v4, p->v4);
  EXPECT_TRUE(SameRotation(q->rot, p->rot));
  EXPECT_EQ(q->tint, p->tint);
  EXPECT_EQ(q->mood, Mood::Angry);
  EXPECT_EQ(q->shakes, p->shakes);
  EXPECT_FLOAT_EQ(q->half(), 3);
  // Scene references point into the tree that was read; asset references are shared.
  EXPECT_EQ(q->target.Get(), tip2);
  EXPECT_EQ(q->peer.Get(), tip2->GetComponent<Probe>());
  EXPECT_FALSE(q->peer->enabled());
  EXPECT_EQ(q->targets, (std::vector<Ref<GameObject>>{r2, hand2->gameObject()}));
  EXPECT_EQ(q->material.Get(), mat);
  EXPECT_EQ(q->prefab.Get(), other);
  EXPECT_EQ(q->clip.Get(), clip);
  EXPECT_EQ(q->anyAsset.Get(), mat);
}

TEST_F(DataRegistryTest, RotationsAndColoursReadEveryWrittenForm) {
  struct RotationCase {
    const char* json;
    Quat expected;
  };
  const Quat quarterTurnY = glm::angleAxis(glm::radians(90.0f), Vec3(0, 1, 0));
  // Three numbers are Euler angles in degrees. A fourth, or a "w" key, makes it a quaternion with
  // w last: 0.7071 is both the sine and the cosine of 45 degrees, half of the quarter turn. [0, 0,
  // 0, 2] has length 2 and becomes the identity once divided by it.
  const RotationCase rotations[] = {
      {"[0, 90, 0]", quarterTurnY},
      {R"({"x": 0, "y": 90, "z": 0})", quarterTurnY},
      {R"({"x": 0, "y": 0.70710678, "z": 0, "w": 0.70710678})", quarterTurnY},
      {"[0, 0, 0, 2]", QuatIdentity()},  // normalised
  };
  Registry& r = Registry::Instance();
  for (const auto& c : rotations) {
    // Starts as a half turn, which matches none of the expected rotations, so a read that returns
    // true without writing is caught.
    Quat q{0, 1, 0, 0};
    ASSERT_TRUE(r.ReadJson(c.json, q));
    EXPECT_TRUE(SameRotation(q, c.expected)) << c.json;
  }
  EXPECT_TRUE(SameRotation(QuatFromEuler({0, 90, 0}), quarterTurnY));

  struct ColorCase {
    const char* json;
    Color expected;
  };
  // Hex pairs are divided by 255: FF gives 1, 80 gives 128/255 and 40 gives 64/255. Where alpha is
  // left out it becomes 1, and the array with an explicit 0 shows that this default does not
  // replace a given value.
  const ColorCase colors[] = {
      {R"("#FF0080")", {1, 0, 128 / 255.0f, 1}},
      {R"("#FF008040")", {1, 0, 128 / 255.0f, 64 / 255.0f}},
      {"[0.5, 0.25, 1]", {0.5f, 0.25f, 1, 1}},
      {"[0.5, 0.25, 1, 0]", {0.5f, 0.25f, 1, 0}},
      {R"({"r": 0.5, "g": 0.25, "b": 1, "a": 0.75})", {0.5f, 0.25f, 1, 0.75f}},
  };
  for (const auto& c : colors) {
    Color col = Color::Black();
    ASSERT_TRUE(r.ReadJson(c.json, col));
    EXPECT_EQ(col, c.expected) << c.json;
  }
  EXPECT_THAT(DataLines(), testing::IsEmpty());
}

TEST_F(DataRegistryTest, EnumNameTablesKeepDeclarationOrder) {
  EXPECT_THAT(EnumNames<Mood>(), testing::ElementsAre("Calm", "Upset", "Angry"));
  EXPECT_EQ(ParseEnum<Mood>("Angry"), Mood::Angry);
  EXPECT_EQ(ParseEnum<Mood>("angry"), std::nullopt);  // names match exactly
  EXPECT_EQ(ParseEnum<Mood>(""), std::nullopt);
  EXPECT_EQ(EnumName(Mood::Upset), "Upset");
  // Mood has the values 0 to 2, so 3 is one past the end and gets an empty name instead of an
  // out-of-range read.
  EXPECT_EQ(EnumName(static_cast<Mood>(3)), "");
  // An enum without a name table gives empty results and does not throw, unlike CopyFields with a
  // type that is not registered.
  enum class Unregistered { A };
  EXPECT_TRUE(EnumNames<Unregistered>().empty());
  EXPECT_EQ(ParseEnum<Unregistered>("A"), std::nullopt);
  // Engine enums are registered the same way.
  RegisterEngineTypes();
  EXPECT_EQ(ParseEnum<PrimitiveMesh>("Plane"), PrimitiveMesh::Plane);
}

TEST_F(DataRegistryTest, DataAssetLoadsByPathOnceAndSavesBackToItsFile) {
  // Added before the table is loaded, because the table refers to the material by name.
  assets().Add(std::make_unique<Material>("Wood"));
  dir.Write("StageTable.json", R"({"type": "TestTable", "fields": {
      "rows": [{"time": 1, "power": 2, "steps": [1, 2]}, {"time": 3}], "material": "Wood"}})");
  auto* table = Assets::Load<Table>("StageTable");
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->name(), "StageTable");
  // The hook that runs after reading has been called once for this load.
  EXPECT_EQ(table->afterRead, 1);
  ASSERT_EQ(table->rows.size(), 2u);
  EXPECT_EQ(table->rows[0], (Shake{1, 2, {1, 2}}));
  EXPECT_EQ(table->rows[1].time, 3);
  EXPECT_EQ(table->material->name(), "Wood");
  EXPECT_EQ(Assets::Load<Table>("StageTable"), table);  // read once
  EXPECT_EQ(assets().Find<Table>("StageTable"), table);

  table->rows.push_back({9, 9, {9}});
  ASSERT_TRUE(assets().Save(*table));
  {
    // Loading again in the first engine would only return the table it already holds. A second
    // engine is given the same folder and its own "Wood", and reads the saved file there. The
    // inner scope ends it before the fixture's database is used again.
    Engine other(EngineSettings{.headless = true, .seed = 1, .targetFrameRate = 60});
    Assets::SetRoot(dir.path());
    Assets::Database().Add(std::make_unique<Material>("Wood"));
    auto* reread = Assets::Load<Table>("StageTable");
    ASSERT_NE(reread, nullptr);
    EXPECT_EQ(reread->rows, table->rows);
  }
  // Found by name in the folder its type was registered with.
  dir.Write("tables/Small.json", R"({"type": "TestTable", "fields": {"rows": [{"power": 4}]}})");
  // No Load came before this, so Find itself has to read the file.
  auto* small = assets().Find<Table>("Small");
  ASSERT_NE(small, nullptr);
  EXPECT_EQ(small->rows.at(0).power, 4);
  EXPECT_THAT(DataLines(), testing::IsEmpty());
}

TEST_F(DataRegistryTest, CopyFieldsCopiesListsAndRecordsDeeply) {
  // Plain local probes, not attached to an object: copying fields needs no world.
  Probe a, b;
  a.shakes = {{1, 2, {3}}};
  a.label = "x";
  a.SetHalf(4);
  Registry::Instance().CopyFields(a, b);
  // Changes the source after the copy. If the two shared the nested list, b would show the 4 as
  // well.
  a.shakes[0].steps.push_back(4);
  EXPECT_EQ(b.shakes, (std::vector<Shake>{{1, 2, {3}}}));
  EXPECT_EQ(b.label, "x");
  // This value goes through a setter and a getter, so the copy covers registered properties
  // besides plain fields.
  EXPECT_FLOAT_EQ(b.half(), 4);
  struct NotRegistered {
    int x = 0;
  } n1, n2;
  EXPECT_THROW(Registry::Instance().CopyFields(n1, n2), EngineError);
}

TEST_F(DataRegistryTest, NamedOperationsReachEveryComponentThatRegisteredThem) {
  GameObject* o = world().CreateObject("Enemy");
  auto* plain = o->AddComponent<Probe>();
  auto* loud = o->AddComponent<LoudProbe>();
  auto* off = o->AddComponent<Probe>();
  off->SetEnabled(false);
  o->AddComponent<Journal>();

  // The result tells whether some component offers the operation. All three probes must be reached
  // by the one call, each of them once.
  EXPECT_TRUE(InvokeOperation(o, "Attack"));  // inherited by LoudProbe, and disabled ones count
  EXPECT_EQ(plain->attacks, 1);
  EXPECT_EQ(loud->attacks, 1);
  EXPECT_EQ(off->attacks, 1);
  EXPECT_TRUE(InvokeOperation(o, "Shout"));
  EXPECT_EQ(loud->volume, 10);
  EXPECT_TRUE(HasOperation(o, "Explode"));

  // A throwing operation is reported at its boundary and the frame goes on.
  log.Clear();
  // Still true although the operation throws: the result means it was found, not that it
  // succeeded.
  EXPECT_TRUE(InvokeOperation(o, "Explode"));
  EXPECT_EQ(log.Count("boom"), 1);

  // The next check counts every line in the log, so the error from "Explode" has to go first.
  log.Clear();
  // An operation that no component offers returns false and leaves one warning, which names both
  // the object and the operation so that the bad call can be traced.
  EXPECT_FALSE(InvokeOperation(o, "Dance"));
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_THAT(log.lines()[0].text, testing::AllOf(testing::HasSubstr("Enemy"), testing::HasSubstr("Dance")));
  EXPECT_EQ(log.lines()[0].level, LogLevel::Warning);
}

}  // namespace
