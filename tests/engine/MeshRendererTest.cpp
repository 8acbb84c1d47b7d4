/*
 * Checks the split between the material a renderer shares with others and the private copy that
 * material() makes for it. Changes to the copy must not reach the shared material or other
 * renderers. The renderer owns the copy, which goes when the slot gets another material, when the
 * slot is removed or when the renderer is destroyed; Ref handles make that visible. Instantiating
 * and the data view look past the copy to the asset behind it.
 */
#include <gtest/gtest.h>

#include "engine/Assets.h"
#include "engine/Engine.h"
#include "engine/Instantiate.h"
#include "engine/Material.h"
#include "engine/MeshFilter.h"
#include "engine/MeshRenderer.h"
#include "engine/Registry.h"

using namespace engine;

namespace {

// Members are destroyed in reverse order, so both materials go before the engine and its
// renderers.
class MeshRendererTest : public ::testing::Test {
 protected:
  MeshRendererTest() {
    shared.SetColor({0, 0, 1, 1});
    shared.SetFloat("_Fadeness", 1);
  }
  MeshRenderer* AddRenderer(const char* name, Material* m) {
    auto* r = eng.world().CreateObject(name)->AddComponent<MeshRenderer>();
    r->SetSharedMaterial(m);
    return r;
  }
  Engine eng;
  Material shared{"Wood"};
  Material other{"BrokenMaterial"};
};

TEST_F(MeshRendererTest, ChangingOneRenderersMaterialLeavesTheSharedOneAndOtherRenderersAlone) {
  MeshRenderer* a = AddRenderer("A", &shared);
  MeshRenderer* b = AddRenderer("B", &shared);

  // The first read makes the copy and puts it in the slot, so from here on sharedMaterial() gives
  // the copy too.
  Material* own = a->material();
  ASSERT_NE(own, nullptr);
  ASSERT_NE(own, &shared);
  own->SetColor({1, 0, 0, 1});
  own->SetFloat("_Fadeness", 0.25f);

  EXPECT_EQ(shared.color(), Color(0, 0, 1, 1));
  EXPECT_EQ(shared.GetFloat("_Fadeness"), 1);
  EXPECT_EQ(b->sharedMaterial(), &shared);
  EXPECT_EQ(a->sharedMaterial(), own);  // what it draws now
  EXPECT_TRUE(a->HasOwnMaterial(0));
  EXPECT_EQ(a->material(), own) << "reading again must not copy the copy";
  EXPECT_EQ(own->name(), "Wood (Instance)");
}

TEST_F(MeshRendererTest, AssigningAMaterialFreesTheOwnCopyAndTheNextReadCopiesTheNewOne) {
  MeshRenderer* r = AddRenderer("A", &shared);
  // A handle and not a raw pointer, because the copy is freed below and a handle can still be
  // asked whether it is gone.
  Ref<Material> copy = r->material();

  r->SetMaterial(&other);
  EXPECT_TRUE(copy.empty()) << "the replaced copy must be freed, not leaked";
  EXPECT_EQ(r->sharedMaterial(), &other);
  EXPECT_FALSE(r->HasOwnMaterial(0));

  Material* second = r->material();
  EXPECT_NE(second, &other);
  second->SetColor({0, 1, 0, 1});
  // Nothing ever set a colour on other, so white is its default and shows that the green stayed in
  // the copy.
  EXPECT_EQ(other.color(), Color::White());

  // Putting its own copy back in the slot keeps it.
  r->SetMaterial(second);
  EXPECT_EQ(r->material(), second);
}

TEST_F(MeshRendererTest, CopiesGoWithTheirRendererAndAGoneAssetReadsEmpty) {
  MeshRenderer* r = AddRenderer("A", &shared);
  Ref<Material> copy = r->material();
  Destroy(r->gameObject());
  // Destroy takes effect at the end of a frame, so one has to run before the copy is gone.
  eng.RunFrame();
  EXPECT_TRUE(copy.empty());

  MeshRenderer* s;
  {
    // This material dies with the block while the renderer still refers to it. Afterwards both
    // getters give null, and material() has nothing to copy.
    Material temporary("Temporary");
    s = AddRenderer("B", &temporary);
  }
  EXPECT_EQ(s->sharedMaterial(), nullptr);
  EXPECT_EQ(s->material(), nullptr);
}

TEST_F(MeshRendererTest, EverySlotGetsItsOwnCopy) {
  MeshRenderer* r = AddRenderer("A", nullptr);
  r->SetSharedMaterials({&shared, &other});
  std::vector<Material*> own = r->materials();
  ASSERT_EQ(own.size(), 2u);
  EXPECT_EQ(own[0]->name(), "Wood (Instance)");
  EXPECT_EQ(own[1]->name(), "BrokenMaterial (Instance)");
  own[1]->SetColor({0, 0, 0, 1});
  EXPECT_EQ(other.color(), Color::White());

  // Going from two slots to one removes slot 1, and its copy has to go with it.
  Ref<Material> dropped = own[1];
  r->SetSharedMaterials({&shared});
  EXPECT_TRUE(dropped.empty());
  EXPECT_EQ(r->materialCount(), 1);
}

// Data names materials by asset; a private copy is no asset, so copies of an object and
// written data get the material the copy came from, never another renderer's copy.
TEST_F(MeshRendererTest, DataAndInstantiatedCopiesSeeTheAssetBehindAnOwnCopy) {
  RegisterEngineTypes();
  auto& assets = eng.System<AssetDatabase>();
  // A different object from the fixture's shared, although both are named "Wood"; the comparisons
  // below are with this asset.
  Material* wood = assets.Add(std::make_unique<Material>("Wood"));
  Template* chair = assets.AddTemplateJson("Chair", R"({"components": [
      {"type": "MeshFilter", "fields": {"mesh": "RoundedBox"}},
      {"type": "MeshRenderer", "fields": {"materials": ["Wood"], "castShadows": false}}]})");
  ASSERT_NE(chair, nullptr);

  auto* a = Instantiate(chair)->GetComponent<MeshRenderer>();
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->sharedMaterial(), wood);
  EXPECT_FALSE(a->castShadows);

  a->material()->SetColor({1, 0, 0, 1});
  // At this point a draws its red copy. The new object must start from wood itself, neither
  // sharing that copy nor taking over its colour.
  auto* b = Instantiate(a->gameObject())->GetComponent<MeshRenderer>();
  EXPECT_EQ(b->sharedMaterial(), wood);
  EXPECT_EQ(a->sourceMaterials(), (std::vector<Ref<Material>>{wood}));
  EXPECT_TRUE(a->HasOwnMaterial(0)) << "reading the data view must not drop the copy";
}

}  // namespace
