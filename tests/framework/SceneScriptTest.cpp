/*
 * Adding a GameScene or LoadingScene component to an object is enough to set the scene up, and
 * these tests check what then stands in the world and in the captured log. The fixture puts an
 * EventSystem template in the storage before each test. The overlay template is left to the tests
 * that need it, so that its absence can be tried too.
 */
#include <gtest/gtest.h>

#include "engine/ui/EventSystem.h"
#include "framework/GameScene.h"
#include "framework/LoadingScene.h"
#include "framework/Managers.h"
#include "tests/framework/HubFixture.h"

namespace {

class SceneScriptTest : public hubtest::HubFixture {
 protected:
  void SetUp() override {
    engine::Template* events = engine::Assets::Database().CreateTemplate("EventSystem");
    events->root()->AddComponent<engine::EventSystem>();
    storage->objs.emplace_back(events);
  }
  int CountNamed(const std::string& name) {
    int n = 0;
    // Only root objects are compared, so a child with the same name is not counted; each match
    // adds 1.
    for (engine::GameObject* root : eng.world().roots()) n += root->name() == name;
    return n;
  }
};

TEST_F(SceneScriptTest, GameSceneSetsItselfUpWhenCreated) {
  AddTemplate("SceneTrasition");
  GameScene* scene = engine::CreateObject("@Scene")->AddComponent<GameScene>();
  EXPECT_EQ(scene->SceneType(), Define::Scene::Game);
  EXPECT_EQ(log.Count("<< Create Manager >>"), 1);
  EXPECT_EQ(CountNamed("EventSystem"), 1);
  EXPECT_EQ(CountNamed("SceneTrasition"), 1);
  EXPECT_NE(engine::CurrentWorld().FindObjectOfType<engine::EventSystem>(), nullptr);
}

TEST_F(SceneScriptTest, AnExistingEventSystemIsKept) {
  AddTemplate("SceneTrasition");
  // This has to exist before the scene component is added. Its different name means that a count
  // of 0 for "EventSystem" proves the template was not instantiated.
  engine::CreateObject("Own Events")->AddComponent<engine::EventSystem>();
  engine::CreateObject("@Scene")->AddComponent<LoadingScene>();
  EXPECT_EQ(CountNamed("EventSystem"), 0);
  EXPECT_EQ(CountNamed("SceneTrasition"), 1);
  EXPECT_EQ(engine::CurrentWorld().FindObjectsOfType<engine::EventSystem>().size(), 1u);
}

TEST_F(SceneScriptTest, LoadingSceneWithoutAnOverlayTemplateOnlyWarns) {
  LoadingScene* scene = engine::CreateObject("@Scene")->AddComponent<LoadingScene>();
  EXPECT_EQ(scene->SceneType(), Define::Scene::Loading);
  EXPECT_EQ(log.Count("Failed to load prefab : SceneTrasition"), 1);
  // The extra frames show that the failed lookup is not repeated on later updates: the error count
  // stays at 1.
  Frames(3);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);  // the storage's "Can't find SceneTrasition"
}

}  // namespace
