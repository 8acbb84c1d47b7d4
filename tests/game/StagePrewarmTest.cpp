// The game scene's first build sets out pool copies made while the scene waited under its
// cover, and builds exactly what a build without them would.
#include "game/StagePrewarm.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Assets.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/SceneLoader.h"
#include "framework/Managers.h"
#include "framework/PoolManager.h"
#include "framework/SceneManagerEx.h"
#include "game/GameLibrary.h"
#include "game/GameManager.h"
#include "game/StageDataObject.h"

namespace {

struct Build {
  std::vector<std::string> placed;  // name and position of each object, in placing order
  size_t copiesMadeBefore = 0;      // pool copies that existed when the build began
  size_t copiesMade = 0;
  int errors = 0;
};

std::vector<std::string> Placed() {
  std::vector<std::string> out;
  for (const char* parent : {"HittedObejcts", "Rooms"})
    if (engine::GameObject* p = engine::FindObject(parent))
      for (engine::Transform* child : p->transform()->children()) {
        engine::Vec3 at = child->position();
        out.push_back(child->gameObject()->name() + " " + std::to_string(at.x) + "," + std::to_string(at.z));
      }
  return out;
}

// The stage stored as `stored`, built by the game scene after its wait, or at once before
// the scene's first frame (so nothing could be made ahead).
Build BuildStage(int stored, bool waited) {
  smashroom::RegisterGameTypes();
  engine::Engine eng{engine::EngineSettings{true, 3, 60}};
  engine::LogCapture log;
  engine::Assets::SetRoot(SMASHROOM_SOURCE_DATA_DIR);
  Build b;
  if (!engine::LoadScene("Game")) return b;
  Managers::Game().SetStageNum(stored);
  if (waited) {
    eng.RunFrames(50);  // the scene builds one second after its first frame
    EXPECT_TRUE(Placed().empty()) << "built early";
    b.copiesMadeBefore = Managers::Pool().CopiesMade();
    // Up to the build frame, before any physics step could move what it placed.
    for (int i = 0; i < 30 && Placed().empty(); ++i) eng.RunFrames(1);
  } else {
    Managers::Game().GameStart();
  }
  b.placed = Placed();
  b.copiesMade = Managers::Pool().CopiesMade();
  b.errors = log.Count(engine::LogLevel::Error);
  return b;
}

int LargestShippedStage() {
  smashroom::RegisterGameTypes();
  engine::Engine eng{engine::EngineSettings{true, 3, 60}};
  engine::Assets::SetRoot(SMASHROOM_SOURCE_DATA_DIR);
  auto* table = engine::Assets::Load<StageDataObject>("StageDatasObject");
  if (!table) return -1;
  int best = -1;
  size_t most = 0;
  for (const StageData& s : table->stageDatas)
    if (s.objects.size() + s.enemies.size() > most) {
      most = s.objects.size() + s.enemies.size();
      best = s.stageNum;
    }
  return best;
}

TEST(StagePrewarmTest, TheFirstBuildSetsOutCopiesMadeWhileTheSceneWaitedAndBuildsTheSame) {
  const int largest = LargestShippedStage();
  ASSERT_GE(largest, 0) << "no shipped stage table";
  // A stored number past the table builds the first stage, and so must what is made ahead.
  for (int stored : {largest, 9999}) {
    SCOPED_TRACE("stored stage " + std::to_string(stored));
    Build cold = BuildStage(stored, false);
    Build warm = BuildStage(stored, true);
    ASSERT_FALSE(cold.placed.empty());
    EXPECT_EQ(warm.placed, cold.placed);
    EXPECT_EQ(warm.copiesMade, cold.copiesMade) << "as many copies as the build needs, no more";
    EXPECT_EQ(warm.copiesMadeBefore, warm.copiesMade) << "the build itself made no copy";
    EXPECT_EQ(warm.errors, cold.errors);
  }
}

// The game manager outlives a scene load; the pools do not, and a reloaded game scene makes
// its first build's pools again.
TEST(StagePrewarmTest, AReloadedGameSceneMakesItsPoolsAgainWhileItWaits) {
  smashroom::RegisterGameTypes();
  engine::Engine eng{engine::EngineSettings{true, 3, 60}};
  engine::Assets::SetRoot(SMASHROOM_SOURCE_DATA_DIR);
  ASSERT_TRUE(engine::LoadScene("Game"));
  eng.RunFrames(70);
  ASSERT_FALSE(Placed().empty());
  Managers::Scene().LoadScene(Define::Scene::Game);
  eng.RunFrames(50);
  ASSERT_TRUE(Placed().empty()) << "the reloaded scene has not built yet";
  const size_t made = Managers::Pool().CopiesMade();
  EXPECT_GT(made, 0u);
  for (int i = 0; i < 30 && Placed().empty(); ++i) eng.RunFrames(1);
  EXPECT_FALSE(Placed().empty());
  EXPECT_EQ(Managers::Pool().CopiesMade(), made) << "the build itself made no copy";
}

}  // namespace
