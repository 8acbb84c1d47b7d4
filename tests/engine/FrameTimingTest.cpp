// Frame statistics and the main camera's lookup.
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "engine/Camera.h"
#include "engine/FrameStats.h"

using namespace engine;

TEST(FrameStatsTest, PercentilesOfTheKeptFrames) {
  FrameStats stats;
  // With no frames kept the result is 0.
  EXPECT_EQ(stats.Median(), 0);
  // With the values 1 to 100 each percentile equals its rank. The median is 50 and not 50.5, so
  // the result is one of the kept values and not an average of two.
  for (int ms = 1; ms <= 100; ++ms) stats.Add(ms);
  EXPECT_EQ(stats.Median(), 50);
  EXPECT_EQ(stats.Percentile(0.95), 95);
  EXPECT_EQ(stats.Percentile(1.0), 100);
  EXPECT_EQ(stats.Percentile(0.0), 1);
}

TEST(FrameStatsTest, OnlyTheMostRecentFramesCount) {
  FrameStats stats;
  for (std::size_t i = 0; i < FrameStats::kCapacity; ++i) stats.Add(1000);  // a slow start
  // A second full round pushes out each of the 1000s, so even the maximum is 5.
  for (std::size_t i = 0; i < FrameStats::kCapacity; ++i) stats.Add(5);
  EXPECT_EQ(stats.count(), FrameStats::kCapacity);
  EXPECT_EQ(stats.Percentile(1.0), 5);
}

class MainCameraTest : public enginetest::EngineFixture {
 protected:
  Camera* MakeCamera(const char* name, const char* tag) {
    GameObject* go = world().CreateObject(name);
    // The tag is set before the camera is added, so the camera already carries it when it is
    // created.
    go->SetTag(tag);
    return go->AddComponent<Camera>();
  }
};

TEST_F(MainCameraTest, FollowsEnablingDisablingAndDestroying) {
  MakeCamera("Side", "Untagged");
  EXPECT_EQ(Camera::main(), nullptr);
  Camera* first = MakeCamera("First", "MainCamera");
  Camera* second = MakeCamera("Second", "MainCamera");
  EXPECT_EQ(Camera::main(), first);
  first->SetEnabled(false);
  // Second takes over because it has the tag too; Side never qualifies.
  EXPECT_EQ(Camera::main(), second);
  second->gameObject()->SetActive(false);
  EXPECT_EQ(Camera::main(), nullptr);
  first->SetEnabled(true);
  EXPECT_EQ(Camera::main(), first);
  Destroy(first->gameObject());
  // Lets the requested destruction take effect before the lookup is repeated.
  Frames(1);
  EXPECT_EQ(Camera::main(), nullptr);
}

TEST_F(MainCameraTest, ACameraOfAnotherEngineIsNotMain) {
  Camera* outer = MakeCamera("Outer", "MainCamera");
  {
    // While this engine exists the lookup goes to it, and it has no camera. When the block ends
    // and it is destroyed, the outer engine's camera is main again.
    Engine inner{EngineSettings{.headless = true, .seed = 2, .targetFrameRate = 60}};
    EXPECT_EQ(Camera::main(), nullptr);
  }
  EXPECT_EQ(Camera::main(), outer);
}
