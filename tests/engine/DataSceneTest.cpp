/*
 * Checks how scenes written as JSON replace one another in a running engine: when an asynchronous
 * load activates, what is destroyed and what survives, how template instances take overrides, and
 * what a failed load leaves behind. The fixture writes two scenes and a template into a temporary
 * data folder; the tests load them by name and step frames by hand. Callback order is read from
 * the process-wide Journal list, where the number after "@" is the frame count at the time of the
 * call. Load problems are read from the log through DataLines().
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "DataTestTypes.h"
#include "engine/Instantiate.h"
#include "engine/SceneLoader.h"
#include "engine/World.h"

using namespace engine;
using namespace datatest;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

class DataSceneTest : public DataFixture {
 protected:
  void SetUp() override {
    // The base call registers the component types that the JSON names and roots the assets in dir.
    // The files only have to exist before a test loads them.
    DataFixture::SetUp();
    dir.Write("scenes/Old.json", R"({"objects": [
        {"name": "OldRoot", "components": [{"type": "TestJournal"}]},
        {"name": "Keeper", "persistent": true, "components": [{"type": "TestJournal"}],
         "children": [{"name": "KeptChild", "components": [{"type": "TestJournal"}]}]}]})");
    dir.Write("templates/Enemy.json", R"({"components": [{"type": "TestJournal"}, {"type": "TestProbe",
        "fields": {"count": 1, "target": "Eye"}}], "children": [{"name": "Eye"}, {"name": "Tail", "active": true}]})");
    // Player stands before Boss and refers to "Stub", a name that Tail gets only from Boss's
    // override. Its references can therefore resolve only after the whole scene has been built.
    dir.Write("scenes/New.json", R"({"objects": [
        {"name": "Player", "components": [{"type": "TestJournal"}, {"type": "TestProbe", "fields": {
            "target": "../Boss/Stub", "peer": "/Boss"}}]},
        {"template": "Enemy", "name": "Boss", "position": [1, 2, 3], "rotation": [0, 90, 0],
         "components": [{"type": "TestProbe", "fields": {"count": 5}}],
         "overrides": [{"path": "Tail", "active": false, "name": "Stub"}],
         "children": [{"name": "Hat", "components": [{"type": "TestJournal"}]}]},
        {"name": "Hidden", "active": false, "components": [{"type": "TestJournal"}]}]})");
  }
};

TEST_F(DataSceneTest, OldSceneRunsUntilActivationThenGoesBeforeTheNewOneWakes) {
  ASSERT_TRUE(LoadScene("Old"));
  Frames(1);
  auto* oldJournal = world().Find("OldRoot")->GetComponent<Journal>();
  // Drops the old scene's Awake and Start lines, so the list checked below holds only what the
  // switch causes.
  Journal::Lines().clear();

  auto op = LoadSceneAsync("New");
  op->allowSceneActivation = false;
  Frames(5);
  // Read and waiting: the old scene is still the one that runs.
  EXPECT_FALSE(op->isDone());
  // Progress stops at 0.9 while activation is held back, and reaches 1 only once the scene is
  // active.
  EXPECT_FLOAT_EQ(op->progress(), 0.9f);
  // One update from the frame before the request plus five while the load waits.
  EXPECT_EQ(oldJournal->updates, 6);
  EXPECT_EQ(world().Find("Player"), nullptr);
  EXPECT_THAT(Journal::Lines(), IsEmpty());

  op->allowSceneActivation = true;
  Frames(1);  // frame 7 activates at its start
  EXPECT_TRUE(op->isDone());
  EXPECT_FLOAT_EQ(op->progress(), 1.0f);
  EXPECT_EQ(world().Find("OldRoot"), nullptr);
  // Old objects are destroyed first, then the new ones wake in hierarchy order and
  // start in the same frame.
  EXPECT_THAT(Journal::Lines(), ElementsAre("OldRoot.OnDestroy@7", "Player.Awake@7", "Boss.Awake@7", "Hat.Awake@7",
                                            "Player.Start@7", "Boss.Start@7", "Hat.Start@7"));
  // Persistent roots survive with everything below them.
  ASSERT_NE(world().Find("Keeper"), nullptr);
  EXPECT_NE(world().Find("Keeper/KeptChild"), nullptr);
  // Boss was copied from this template and woke, but the template's own root must stay asleep.
  EXPECT_EQ(Assets::Database().Find<Template>("Enemy")->root()->GetComponent<Journal>()->awoken(), false);
}

TEST_F(DataSceneTest, InstancesTakeOverridesAndReferencesResolveAcrossTheScene) {
  // Called outside a frame, the load takes effect at once. No frame has run, so the Awake lines
  // read "@0" and there are no Start lines yet.
  ASSERT_TRUE(LoadScene("New"));
  EXPECT_THAT(DataLines(), IsEmpty());
  GameObject* boss = world().Find("Boss");
  ASSERT_NE(boss, nullptr);
  EXPECT_EQ(boss->transform()->localPosition(), Vec3(1, 2, 3));
  EXPECT_NEAR(boss->transform()->localEulerAngles().y, 90, 1e-3);
  auto* bossProbe = boss->GetComponent<Probe>();
  EXPECT_EQ(bossProbe->count, 5);                        // overridden
  EXPECT_EQ(bossProbe->target.Get(), world().Find("Boss/Eye"));  // from the template, remapped
  EXPECT_EQ(boss->GetComponents<Probe>().size(), 1u);    // overriding adds no second probe
  GameObject* stub = boss->transform()->Find("Stub")->gameObject();
  EXPECT_FALSE(stub->activeSelf());
  EXPECT_NE(boss->transform()->Find("Hat"), nullptr);

  auto* playerProbe = world().Find("Player")->GetComponent<Probe>();
  EXPECT_EQ(playerProbe->target.Get(), stub);
  EXPECT_EQ(playerProbe->peer.Get(), bossProbe);

  // Inactive objects are loaded but not woken.
  EXPECT_THAT(Journal::Lines(), ElementsAre("Player.Awake@0", "Boss.Awake@0", "Hat.Awake@0"));
}

TEST_F(DataSceneTest, LoadingFromInsideAFrameWaitsForTheNextFrameStart) {
  ASSERT_TRUE(LoadScene("Old"));
  struct Loader : Component {
    bool asked = false;
    void Update() override {
      // A true result means the request was accepted, not that the new scene is active.
      if (!asked) asked = LoadScene("New");
    }
  };
  world().Find("OldRoot")->AddComponent<Loader>();
  Frames(1);  // Update asks; the old scene finishes its frame
  EXPECT_NE(world().Find("OldRoot"), nullptr);
  EXPECT_EQ(world().Find("Player"), nullptr);
  Frames(1);
  EXPECT_EQ(world().Find("OldRoot"), nullptr);
  EXPECT_NE(world().Find("Player"), nullptr);
  EXPECT_EQ(eng.System<SceneLoader>().activeScene(), "New");
}

TEST_F(DataSceneTest, MissingSceneKeepsTheRunningOne) {
  ASSERT_TRUE(LoadScene("Old"));
  auto op = LoadSceneAsync("Nowhere");
  Frames(3);
  EXPECT_TRUE(op->isDone());
  EXPECT_TRUE(op->failed());
  EXPECT_NE(world().Find("OldRoot"), nullptr);
  EXPECT_FALSE(LoadScene("Nowhere"));
  // Two failed attempts, one asynchronous and one direct, leave two tagged lines in total.
  EXPECT_EQ(DataLines().size(), 2u);
}

}  // namespace
