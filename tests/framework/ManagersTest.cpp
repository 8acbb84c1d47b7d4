/*
 * Checks the hub that hands out the pool, sound and resource managers: when it comes into being,
 * in which order its parts are set up, and what a clear or a scene load leaves behind. The first
 * accessor called makes the hub, so a test picks that moment by its first call. Evidence comes
 * from captured log lines and from objects looked up by name. Two tests build their own engine
 * because they need a world the shared fixture does not give. Destroyed objects go at the end of a
 * frame, so a frame is run before their absence is checked.
 */
#include "framework/Managers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/AudioSource.h"
#include "engine/SceneLoader.h"
#include "framework/PoolManager.h"
#include "framework/Poolable.h"
#include "framework/ResourceManager.h"
#include "framework/SoundManager.h"
#include "tests/framework/HubFixture.h"

namespace {

constexpr const char* kCreateLine = "<color=purple><< Create Manager >></color>";

class ManagersTest : public hubtest::HubFixture {};

// Each pass builds a fresh engine, so the accessor under test is the first to touch the hub. The
// engine starts at 30 frames per second, so the 60 read afterwards comes from the hub's creation.
TEST(ManagersCreationTest, AnyAccessorCreatesTheHubOnceWithItsSettings) {
  smashroom::RegisterGameTypes();
  const std::vector<std::pair<const char*, std::function<void()>>> accessors = {
      {"Instance", [] { Managers::Instance(); }},
      {"Pool", [] { Managers::Pool(); }},
      {"Resource", [] { Managers::Resource(); }},
      {"Sound", [] { Managers::Sound(); }},
  };
  for (const auto& [name, access] : accessors) {
    engine::Engine eng{engine::EngineSettings{.headless = true, .seed = 1, .targetFrameRate = 30}};
    engine::LogCapture log;
    // Multi-touch must start enabled, or finding it off after the access would prove nothing.
    ASSERT_TRUE(eng.input().multiTouchEnabled());
    access();
    EXPECT_EQ(log.Count(kCreateLine), 1) << name;
    EXPECT_EQ(eng.targetFrameRate(), 60) << name;
    EXPECT_FALSE(eng.input().multiTouchEnabled()) << name;
    engine::GameObject* hub = engine::FindObject("@Managers");
    ASSERT_NE(hub, nullptr) << name;
    EXPECT_TRUE(hub->persistent()) << name;
    EXPECT_EQ(Managers::Instance(), hub->GetComponent<Managers>()) << name;

    // Later accesses are silent and change nothing.
    eng.SetTargetFrameRate(30);
    // The rate is back at 30 here. An accessor that set the hub up again would raise it to 60 and
    // log the creation line a second time.
    Managers::Pool();
    Managers::Resource();
    Managers::Sound();
    eng.RunFrames(2);
    EXPECT_EQ(log.Count(kCreateLine), 1) << name;
    EXPECT_EQ(eng.targetFrameRate(), 30) << name;
  }
}

TEST_F(ManagersTest, AnExistingManagersObjectIsTheHub) {
  engine::GameObject* existing = engine::CreateObject("@Managers");
  Managers* hub = Managers::Instance();
  EXPECT_EQ(hub->gameObject(), existing);
  EXPECT_TRUE(existing->persistent());
  int named = 0;
  // Adds 1 for each root of that name, so a second hub made beside the existing object would give
  // 2.
  for (engine::GameObject* root : eng.world().roots()) named += root->name() == "@Managers";
  EXPECT_EQ(named, 1);
}

// Records, when the resource manager reports the end of its set-up, which framework
// objects the earlier managers have made by then.
class InitOrderProbe : public engine::LogSink {
 public:
  InitOrderProbe() { engine::Log::AddSink(this); }
  ~InitOrderProbe() override { engine::Log::RemoveSink(this); }
  void Write(engine::LogLevel, std::string_view text) override {
    // The text must match exactly. The roots are read inside the log call, so the list shows the
    // world at that very moment and not after the set-up.
    if (text != "End Init in Resource Manager!!") return;
    for (engine::GameObject* root : engine::CurrentWorld().roots()) seenAtResourceInit.push_back(root->name());
  }
  std::vector<std::string> seenAtResourceInit;
};

TEST_F(ManagersTest, ManagersInitialiseInOrderPoolSoundResource) {
  InitOrderProbe probe;
  Managers::Instance();
  // The pool's root stands before the sound object, and both exist when the resource manager
  // reports, which gives the order pool, sound, resource.
  EXPECT_EQ(probe.seenAtResourceInit, (std::vector<std::string>{"@Managers", "@Pool_Root", "@Sound"}));
  EXPECT_EQ(log.Count("End Init in Resource Manager!!"), 1);
  EXPECT_EQ(log.lines().front().text, kCreateLine);
}

// A plain TEST, because the fixture would register the very storage that has to be missing here.
// The data folder is a separate one for the same reason.
TEST(ManagersStorageTest, AMissingStorageMakesEveryLookupMissOnce) {
  smashroom::RegisterGameTypes();
  engine::Engine eng{engine::EngineSettings{.headless = true, .seed = 1, .targetFrameRate = 60}};
  engine::LogCapture log;
  auto emptyData = std::filesystem::path(::testing::TempDir()) / "smashroom-hub-no-storage";
  std::filesystem::create_directories(emptyData);
  engine::Assets::SetRoot(emptyData.string());

  EXPECT_EQ(Managers::Resource().storage.Get(), nullptr);
  EXPECT_EQ(log.Count("Can't find the asset storage \"ResourceStorageObject\""), 1);
  EXPECT_EQ(Managers::Resource().Instantiate("Crate"), nullptr);
  EXPECT_EQ(Managers::Resource().Instantiate("Crate"), nullptr);
  // Two failed calls give one lookup error, since the miss is cached, but two warnings, since each
  // failed call warns.
  EXPECT_EQ(log.Count("Can't find Crate"), 1);
  EXPECT_EQ(log.Count("Failed to load prefab : Crate"), 2);
}

TEST_F(ManagersTest, ClearEmptiesPoolsAndSoundButKeepsTheResourceCache) {
  AddTemplate("Crate", R"({"components": [{"type": "Poolable"}]})");
  AddClip("Sound_Hit_1");
  Managers::Resource().Instantiate("Crate");
  Managers::Sound().Play("Sound_Hit_1");
  Managers::Sound().Play("Missing_Clip");
  ASSERT_NE(Managers::Pool().GetOriginal("Crate"), nullptr);
  engine::GameObject* poolRoot = engine::FindObject("Crate_Root");
  ASSERT_NE(poolRoot, nullptr);
  // Refs turn empty when their object is destroyed, so they can still be asked after the frame
  // that removes it; the raw pointer could not.
  engine::Ref<engine::GameObject> poolRootRef = poolRoot;
  engine::Ref<engine::AudioSource> effect = engine::FindObject("@Sound/Effect")->GetComponent<engine::AudioSource>();
  ASSERT_TRUE(effect->isPlaying());

  Managers::Clear();
  EXPECT_EQ(Managers::Pool().GetOriginal("Crate"), nullptr);
  EXPECT_FALSE(effect->isPlaying());
  Frames(1);
  EXPECT_TRUE(poolRootRef.empty());
  EXPECT_NE(engine::FindObject("@Pool_Root"), nullptr);

  // The sound cache was emptied, so the missing clip is asked for again, but the resource
  // cache still knows it is missing: the storage reports it only once.
  log.Clear();
  Managers::Sound().Play("Missing_Clip");
  EXPECT_EQ(log.Count("AudioClip Missing ! Missing_Clip"), 1);
  EXPECT_EQ(log.Count("Can't find Missing_Clip"), 0);
  EXPECT_EQ(Managers::Resource().loadedAssets.count("Crate"), 1u);
}

TEST_F(ManagersTest, HubAndItsObjectsSurviveASceneLoad) {
  std::filesystem::create_directories(emptyData / "scenes");
  {
    // The stream is a temporary, so the file is closed and complete before LoadScene reads it.
    std::ofstream(emptyData / "scenes" / "Other.json") << R"({"objects": [{"name": "Thing"}]})";
  }
  // The counter-example: an object that is not persistent has to go with the old scene, which
  // shows that the load really cleared the world.
  engine::GameObject* stray = engine::CreateObject("Stray");
  engine::Ref<engine::GameObject> strayRef = stray;
  Managers* hub = Managers::Instance();
  engine::Ref<Managers> hubRef = hub;
  ASSERT_TRUE(engine::LoadScene("Other"));
  Frames(1);
  EXPECT_TRUE(strayRef.empty());
  EXPECT_EQ(hubRef.Get(), hub);
  EXPECT_EQ(Managers::Instance(), hub);
  for (const char* name : {"@Managers", "@Pool_Root", "@Sound", "@Sound/Bgm", "@Sound/Effect", "Thing"})
    EXPECT_NE(engine::FindObject(name), nullptr) << name;
  EXPECT_EQ(log.Count(kCreateLine), 1);
}

}  // namespace
