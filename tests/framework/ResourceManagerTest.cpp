/*
 * Checks how assets are found by name in the storage list, remembered, and turned into objects. A
 * lookup takes the first element of the name and keeps the answer, even an empty one, so the order
 * of lookups in a test matters. Instantiate copies a plain template directly but draws one marked
 * Poolable from its pool, and Destroy mirrors that choice. The fixture's additions go to the end
 * of the storage list, so the order of the Add calls decides which element is first.
 */
#include "framework/ResourceManager.h"

#include <gtest/gtest.h>

#include "engine/Material.h"
#include "framework/Managers.h"
#include "framework/PoolManager.h"
#include "framework/Poolable.h"
#include "tests/framework/HubFixture.h"

namespace {

using ResourceManagerTest = hubtest::HubFixture;

// Both orders are tried: for "Twin" the material comes first, for "Shade" the template does.
TEST_F(ResourceManagerTest, FirstElementOfANameWinsEvenOfTheWrongKind) {
  engine::Material* first = AddMaterial("Twin");
  AddTemplate("Twin");
  engine::Template* shadowed = AddTemplate("Shade");
  AddMaterial("Shade");

  ResourceManager& resources = Managers::Resource();
  EXPECT_EQ(resources.Load<engine::Material>("Twin"), first);
  EXPECT_EQ(resources.Load<engine::Template>("Shade"), shadowed);
  EXPECT_EQ(resources.Load<engine::AudioClip>("Twin"), nullptr);  // cached as a material
  // An element of another kind still counts as found, so asking for it as a clip gives null
  // without an error.
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

TEST_F(ResourceManagerTest, AWrongKindIsCachedAsEmpty) {
  AddMaterial("Paint");
  ResourceManager& resources = Managers::Resource();
  // This first request decides the outcome. The name exists, but not as a template, so an empty
  // entry is stored under it.
  EXPECT_EQ(resources.Load<engine::Template>("Paint"), nullptr);
  // The first answer is kept: the right kind asked later is empty too.
  EXPECT_EQ(resources.Load<engine::Material>("Paint"), nullptr);
  ASSERT_EQ(resources.loadedAssets.count("Paint"), 1u);
  // The entry is present but empty, which is how a remembered miss differs from a name that was
  // never asked for.
  EXPECT_TRUE(resources.loadedAssets.at("Paint").empty());
  EXPECT_EQ(log.Count("Can't find"), 0);
}

TEST_F(ResourceManagerTest, AMissingNameIsReportedOnceAndAFailedInstantiateEveryTime) {
  ResourceManager& resources = Managers::Resource();
  EXPECT_EQ(resources.Load<engine::Material>("Nope"), nullptr);
  EXPECT_EQ(resources.Load<engine::Material>("Nope"), nullptr);
  EXPECT_EQ(log.Count("Can't find Nope"), 1);

  // Taken before the failed calls, to show at the end that none of them left a half-made object in
  // the world.
  std::size_t objects = eng.world().objectCount();
  for (int i = 0; i < 3; ++i) EXPECT_EQ(resources.Instantiate("Ghost"), nullptr);
  EXPECT_EQ(log.Count("Can't find Ghost"), 1);
  EXPECT_EQ(log.Count("Failed to load prefab : Ghost"), 3);
  // Count only matches text, so the levels are checked line by line: the missing name is an error,
  // the failed copy a warning.
  for (const engine::LogLine& line : log.lines()) {
    if (line.text == "Can't find Ghost") {
      EXPECT_EQ(line.level, engine::LogLevel::Error);
    }
    if (line.text == "Failed to load prefab : Ghost") {
      EXPECT_EQ(line.level, engine::LogLevel::Warning);
    }
  }
  EXPECT_EQ(eng.world().objectCount(), objects);
}

TEST_F(ResourceManagerTest, PlainTemplatesGiveDistinctCopiesNamedAsTheTemplate) {
  AddTemplate("Lamp", R"({"name": "LampRoot", "position": [0, 1, 0], "children": [{"name": "Bulb"}]})");
  engine::GameObject* parent = engine::CreateObject("Parent");
  parent->transform()->SetPosition({10, 0, 0});
  ResourceManager& resources = Managers::Resource();
  engine::GameObject* a = resources.Instantiate("Lamp", parent->transform());
  engine::GameObject* b = resources.Instantiate("Lamp");
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a, b);
  // The template's own root is called "LampRoot", but the copy takes the template's name, and
  // lookups by path depend on that.
  EXPECT_EQ(a->name(), "Lamp");
  EXPECT_EQ(b->name(), "Lamp");
  EXPECT_EQ(a->parent(), parent);
  // The parent at (10, 0, 0) plus the template's (0, 1, 0) gives (10, 1, 0). A popped copy behaves
  // differently: it keeps its world place when it gets a parent.
  EXPECT_EQ(a->transform()->position(), (engine::Vec3{10, 1, 0}));  // the template's pose relative to the parent
  EXPECT_EQ(b->parent(), nullptr);
  EXPECT_NE(engine::FindObject("Parent/Lamp/Bulb"), nullptr);
  EXPECT_FALSE(a->isPrototype());

  engine::Ref<engine::GameObject> aRef = a;
  resources.Destroy(a);
  EXPECT_FALSE(aRef.empty());  // gone at the end of the frame
  Frames(1);
  EXPECT_TRUE(aRef.empty());
  // Null is accepted and ignored, so callers need not test for it first.
  resources.Destroy(nullptr);
}

TEST_F(ResourceManagerTest, PooledTemplatesComeFromTheirPoolLastInFirstOut) {
  engine::Template* crate = AddTemplate("Crate", R"({"components": [{"type": "Poolable"}]})");
  ResourceManager& resources = Managers::Resource();
  engine::GameObject* first = resources.Instantiate("Crate");
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->activeSelf());
  EXPECT_EQ(first->name(), "Crate");
  engine::GameObject* poolRoot = engine::FindObject("Crate_Root");
  ASSERT_NE(poolRoot, nullptr);
  // The pool made five copies and gave one to this call.
  EXPECT_EQ(poolRoot->transform()->childCount(), 4);

  // From now on the pool answers for the name, not the storage.
  EXPECT_EQ(resources.Load<engine::Template>("Crate"), crate);
  EXPECT_EQ(Managers::Pool().GetOriginal("Crate"), crate);

  // For a pooled copy Destroy acts as a push: the object is switched off and put back under the
  // root at once, with no frame in between.
  resources.Destroy(first);
  EXPECT_FALSE(first->activeSelf());
  EXPECT_EQ(first->parent(), poolRoot);
  // A pending destruction would take effect in this frame, so the pointer is checked only after
  // it.
  Frames(1);
  ASSERT_TRUE(engine::Ref<engine::GameObject>(first));  // pooled copies are not destroyed
  EXPECT_EQ(resources.Instantiate("Crate"), first);
  EXPECT_TRUE(first->activeInHierarchy());
  EXPECT_TRUE(first->GetComponent<Poolable>()->IsUsing());
}

TEST_F(ResourceManagerTest, ClearKeepsTheCache) {
  engine::Material* paint = AddMaterial("Paint");
  ResourceManager& resources = Managers::Resource();
  ASSERT_EQ(resources.Load<engine::Material>("Paint"), paint);
  // With the storage list emptied, only the cache can still answer. If Clear dropped the cache,
  // the load below would miss and log an error.
  storage->objs.clear();
  Managers::Clear();
  EXPECT_EQ(resources.Load<engine::Material>("Paint"), paint);
  EXPECT_EQ(log.Count("Can't find"), 0);
}

}  // namespace
