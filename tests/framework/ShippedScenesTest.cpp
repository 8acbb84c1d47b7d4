// The game's own data: the scenes, the asset storage and the framework templates load cleanly.
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/SceneLoader.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "framework/BaseScene.h"
#include "framework/Managers.h"
#include "framework/ResourceManager.h"
#include "game/GameLibrary.h"

namespace {

class ShippedScenesTest : public ::testing::Test {
 protected:
  // Members are initialised before this body runs, so the engine already exists when the types are
  // registered, and both are ready before a test loads a scene.
  ShippedScenesTest() { smashroom::RegisterGameTypes(); }
  engine::Engine eng{engine::EngineSettings{.headless = true, .seed = 1, .targetFrameRate = 60}};
  // Declared after the engine, so it is built later and destroyed earlier; it is listening before
  // any scene is loaded, and load errors count.
  engine::LogCapture log;
};

TEST_F(ShippedScenesTest, GameSceneBringsUpTheHubAndItsFrameworkObjects) {
  ASSERT_TRUE(engine::LoadScene("Game"));
  // At a target rate of 60, this is nominally two seconds of play, so errors from later updates
  // are caught along with those from start-up.
  eng.RunFrames(120);
  EXPECT_EQ(log.Count("<< Create Manager >>"), 1);
  EXPECT_EQ(log.Count("End Init in Resource Manager!!"), 1);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);

  engine::GameObject* script = engine::FindObject("@Scene");
  ASSERT_NE(script, nullptr);
  EXPECT_EQ(script->GetComponent<BaseScene>()->SceneType(), Define::Scene::Game);
  for (const char* name : {"@Managers", "@Pool_Root", "@Sound", "HittedObejcts", "Rooms"})
    EXPECT_NE(engine::FindObject(name), nullptr) << name;
  engine::GameObject* events = engine::FindObject("EventSystem");
  ASSERT_NE(events, nullptr);
  EXPECT_NE(events->GetComponent<engine::EventSystem>(), nullptr);
  engine::GameObject* overlay = engine::FindObject("SceneTrasition");
  ASSERT_NE(overlay, nullptr);
  EXPECT_NE(overlay->GetComponent<engine::Canvas>(), nullptr);
  // A non-null clip proves that the shipped storage really yields this asset, which an error-free
  // log alone would not show.
  EXPECT_NE(Managers::Resource().Load<engine::AudioClip>("Sound_Hit_1"), nullptr);
}

TEST_F(ShippedScenesTest, LoadingSceneSetsItselfUpCleanly) {
  ASSERT_TRUE(engine::LoadScene("Loading"));
  eng.RunFrames(30);
  // The count covers both the load itself and the 30 frames after it.
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
  engine::GameObject* script = engine::FindObject("@Scene");
  ASSERT_NE(script, nullptr);
  EXPECT_EQ(script->GetComponent<BaseScene>()->SceneType(), Define::Scene::Loading);
}

}  // namespace
