/*
 * Checks that instantiating a template gives independent copies: references to parts inside it
 * move to the copy's own parts, while assets and objects outside it stay shared. Most tests copy
 * the rig that the fixture builds from kRig, sometimes after changing the prototype through
 * rig->root(), so they also show which later changes a copy picks up. Journal lines show when
 * callbacks run, and DataLines() shows whether reading the data raised a complaint. The last test
 * reads nested templates from files instead.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "DataTestTypes.h"
#include "engine/Instantiate.h"
#include "engine/World.h"

using namespace engine;
using namespace datatest;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

// A weapon rig: the root's probe points at its own child and at the child's probe.
constexpr const char* kRig = R"({
  "name": "Rig", "tag": "Player", "position": [1, 0, 0],
  "components": [{"type": "TestProbe", "fields": {
      "count": 7, "target": "Hand/Tip", "peer": "Hand/Tip", "targets": [".", "Hand"],
      "material": "Shiny", "shake": {"time": 0.5}}},
    {"type": "TestJournal"}],
  "children": [
    {"name": "Hand", "position": [0, 1, 0], "components": [{"type": "TestJournal"}],
     "children": [{"name": "Tip", "components": [{"type": "TestProbe", "fields": {"target": "../.."}}]}]},
    {"name": "Sleeper", "active": false, "components": [{"type": "TestJournal"}]}
  ]})";

class DataTemplateTest : public DataFixture {
 protected:
  void SetUp() override {
    DataFixture::SetUp();
    // The material goes in before the rig, whose probe refers to it by the name "Shiny". Ownership
    // passes to the asset database, and the fixture keeps a plain pointer for comparisons.
    shiny = assets().Add(std::make_unique<Material>("Shiny"));
    rig = assets().AddTemplateJson("Rig", kRig, "Rig.json");
    ASSERT_NE(rig, nullptr);
    ASSERT_THAT(DataLines(), IsEmpty());
  }
  Material* shiny = nullptr;
  Template* rig = nullptr;
};

TEST_F(DataTemplateTest, CopiesPointAtTheirOwnPartsAndShareAssets) {
  GameObject* outside = world().CreateObject("Outside");
  // These two values are set on the prototype itself, before any copy is made: an asset held
  // through a general Object handle, and an object that lies outside the template.
  rig->root()->GetComponent<Probe>()->anyAsset = shiny;
  rig->root()->transform()->Find("Hand/Tip")->gameObject()->GetComponent<Probe>()->targets = {outside};

  GameObject* a = Instantiate(rig);
  GameObject* b = Instantiate(rig);
  for (GameObject* copy : {a, b}) {
    auto* probe = copy->GetComponent<Probe>();
    GameObject* tip = copy->transform()->Find("Hand/Tip")->gameObject();
    EXPECT_EQ(probe->target.Get(), tip);
    EXPECT_EQ(probe->peer.Get(), tip->GetComponent<Probe>());
    // Paths start at the object that holds the probe, so "." is the copy's root and "Hand" its
    // child.
    EXPECT_EQ(probe->targets, (std::vector<Ref<GameObject>>{copy, copy->transform()->Find("Hand")->gameObject()}));
    // From Tip, "../.." climbs to Hand and then to the root, so the reference leads upwards to the
    // copy and not to the template's root.
    EXPECT_EQ(tip->GetComponent<Probe>()->target.Get(), copy);
    // Handles to what lies outside the template, and to assets, are shared.
    EXPECT_EQ(tip->GetComponent<Probe>()->targets.at(0).Get(), outside);
    EXPECT_EQ(probe->material.Get(), shiny);
    EXPECT_EQ(probe->anyAsset.Get(), shiny);
    EXPECT_EQ(probe->count, 7);
    EXPECT_EQ(probe->shake.time, 0.5f);
  }
  // Comparing two copies shows that they do not share one Tip between them.
  EXPECT_NE(a->GetComponent<Probe>()->target.Get(), b->GetComponent<Probe>()->target.Get());
  // Changing a copy leaves the template alone.
  a->GetComponent<Probe>()->shake.time = 9;
  EXPECT_EQ(rig->root()->GetComponent<Probe>()->shake.time, 0.5f);
  EXPECT_EQ(Instantiate(rig)->GetComponent<Probe>()->shake.time, 0.5f);
}

TEST_F(DataTemplateTest, CreationCallbacksRunBeforeReturnButNotForInactiveChildren) {
  // One frame moves the count to 1, so Awake lines written during Instantiate read "@1" and the
  // Start lines of the following frame "@2".
  Frames(1);
  Journal::Lines().clear();
  GameObject* copy = Instantiate(rig);
  EXPECT_THAT(Journal::Lines(), ElementsAre("Rig.Awake@1", "Hand.Awake@1"));
  Frames(1);
  EXPECT_THAT(Journal::Lines(), ElementsAre("Rig.Awake@1", "Hand.Awake@1", "Rig.Start@2", "Hand.Start@2"));
  // The sleeper wakes when it first becomes active.
  copy->transform()->Find("Sleeper")->gameObject()->SetActive(true);
  // SetActive wakes the object at once, without another frame, so the count is still 2 and Awake
  // is the last line.
  EXPECT_EQ(Journal::Lines().back(), "Sleeper.Awake@2");
  // The prototype itself never got a callback.
  for (auto& line : Journal::Lines()) EXPECT_EQ(line.find("@0"), std::string::npos) << line;
}

TEST_F(DataTemplateTest, CopyIsNamedAsAskedAndKeepsFlagsTransformsAndEnabledStates) {
  // Disabled on the prototype, so the copies made below must come out with a disabled Journal too.
  rig->root()->GetComponent<Journal>()->SetEnabled(false);
  GameObject* parent = world().CreateObject("Parent");
  parent->transform()->SetLocalPosition({0, 0, 10});

  GameObject* plain = Instantiate(rig);
  GameObject* named = Instantiate(rig, parent->transform(), "Weapon");
  EXPECT_EQ(plain->name(), "Rig");
  EXPECT_EQ(named->name(), "Weapon");
  EXPECT_EQ(named->tag(), "Player");
  EXPECT_FALSE(named->isPrototype());
  EXPECT_EQ(named->transform()->parent(), parent->transform());
  // The template's pose is kept relative to the parent.
  EXPECT_EQ(named->transform()->localPosition(), Vec3(1, 0, 0));
  // The parent is unrotated at (0, 0, 10) and the rig's local position is (1, 0, 0), which add up
  // to (1, 0, 10).
  EXPECT_EQ(named->transform()->position(), Vec3(1, 0, 10));
  EXPECT_FALSE(named->GetComponent<Journal>()->enabled());
  EXPECT_FALSE(named->transform()->Find("Sleeper")->gameObject()->activeSelf());
  EXPECT_EQ(named->GetComponent<Probe>()->typeName(), "TestProbe");
  // A copy of a live object works the same way.
  GameObject* again = Instantiate(named);
  EXPECT_EQ(again->GetComponent<Probe>()->target.Get(), again->transform()->Find("Hand/Tip")->gameObject());

  // The string_view selects the overload that looks a template up by name. An unknown name gives
  // null and leaves the one tagged line counted next.
  EXPECT_EQ(Instantiate(std::string_view("Nothing")), nullptr);
  EXPECT_EQ(DataLines().size(), 1u);
}

TEST_F(DataTemplateTest, TemplatesNestOtherTemplatesAndRefuseThemselves) {
  dir.Write("templates/Holder.json", R"({"children": [{"template": "Rig", "name": "Inner", "position": [0, 5, 0]}]})");
  dir.Write("templates/Loop.json", R"({"children": [{"template": "Loop"}]})");
  Template* holder = assets().Find<Template>("Holder");
  ASSERT_NE(holder, nullptr);
  // Holder.json gives no name, so the root takes the name of the asset.
  EXPECT_EQ(holder->root()->name(), "Holder");
  GameObject* copy = Instantiate(holder);
  Transform* inner = copy->transform()->Find("Inner");
  ASSERT_NE(inner, nullptr);
  // The position given where the template is used replaces the rig's own (1, 0, 0).
  EXPECT_EQ(inner->localPosition(), Vec3(0, 5, 0));
  EXPECT_EQ(inner->gameObject()->GetComponent<Probe>()->target.Get(), inner->Find("Hand/Tip")->gameObject());
  EXPECT_THAT(DataLines(), IsEmpty());

  // The template that names itself is still found; the refusal shows up as a single tagged line.
  EXPECT_NE(assets().Find<Template>("Loop"), nullptr);
  ASSERT_EQ(DataLines().size(), 1u);
  EXPECT_THAT(DataLines()[0], testing::HasSubstr("contains itself"));
}

}  // namespace
