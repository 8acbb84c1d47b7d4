// The scene service and the stage change behind the shipped transition overlay.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/AnimationLibrary.h"
#include "engine/Animator.h"
#include "engine/Input.h"
#include "engine/SceneLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "framework/BaseScene.h"
#include "framework/GamePreferences.h"
#include "framework/LoadingScene.h"
#include "framework/Managers.h"
#include "framework/SceneManagerEx.h"
#include "framework/Util.h"
#include "game/GameManager.h"
#include "game/StageDataObject.h"
#include "tests/framework/HubFixture.h"

namespace {

// Reads a file of the game's data folder whole. A file that cannot be opened gives an empty string
// and no error here.
std::string ShippedFile(const std::string& relative) {
  std::ifstream in(std::string(SMASHROOM_SOURCE_DATA_DIR) + "/" + relative);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

/// A scene script that only counts its clears.
class ProbeScene : public BaseScene {
 public:
  // Read by the scene loading test to see that the service clears the current scene.
  int clears = 0;
  void Init() override {}
  void Clear() override { ++clears; }
};

/// A hub with the stage parents, a two-stage table of pooled crates and, unless a test says
/// otherwise, the shipped overlay template and its animator controller.
class SceneManagerTest : public hubtest::HubFixture {
 protected:
  // Runs after the base constructor, which has set the data root and made the storage list this
  // one appends to. Both stage records, 0 and 1, place a single crate and no enemies, so a build
  // is short and its log lines are easy to count.
  SceneManagerTest() {
    engine::AnimationLibrary::Current().SetDataDirectory(SMASHROOM_SOURCE_DATA_DIR);
    engine::Template* events = engine::Assets::Database().CreateTemplate("EventSystem");
    events->root()->AddComponent<engine::EventSystem>();
    storage->objs.emplace_back(events);
    engine::CreateObject("HittedObejcts");
    engine::CreateObject("Rooms");
    AddTemplate("Crate", R"({"components": [{"type": "Poolable"}]})");
    AddTemplate("OpeningSequence1", R"({"components": [{"type": "Poolable"}, {"type": "OpeningSequence"}]})");
    auto table = std::make_unique<StageDataObject>();
    table->SetName("StageDatasObject");
    for (int n = 0; n < 2; ++n)
      table->stageDatas.emplace_back(n, 5, engine::Vec3{0, 0, -3},
                                     std::vector<ObjectData>{{"Crate", {0, 0, 1}, {0, 0, 0}, {1, 1, 1}}},
                                     std::vector<EnemyData>{});
    // The table goes into the asset database only, not into the storage list, and is fetched from
    // there by its name.
    engine::Assets::Database().Add(std::move(table));
  }

  // The name has to be the one Overlay() looks for. Call this before MakeScene(), because the
  // overlay is made when the scene script is added.
  void AddShippedOverlay() { AddTemplate("SceneTrasition", ShippedFile("templates/SceneTrasition.json")); }
  // Each call makes another "@Scene" object, and its script becomes the current scene.
  ProbeScene* MakeScene() { return engine::CreateObject("@Scene")->AddComponent<ProbeScene>(); }
  engine::GameObject* Overlay() { return engine::FindObject("SceneTrasition"); }
  // 1 means the screen is fully covered, 0 that it is clear. The overlay must have a child "Fade"
  // with an image, since the result is used without a null check.
  float CoverAlpha(engine::GameObject* overlay) {
    return Util::FindChild<engine::Image>(overlay, "Fade", true)->color.a;
  }
  // Counts the line logged at the end of a stage build since the capture began, so tests compare
  // running totals: 1 after the start, 2 after one stage change.
  int Builds() { return log.Count("Complete Create <color="); }
  GameManager& game() { return Managers::Game(); }
};

// Follows one full stage change frame by frame: covered at first, uncovered by the first build,
// covered again by SetEnding, rebuilt behind the cover and uncovered once more.
TEST_F(SceneManagerTest, OneExitCoversOnceRebuildsOnceAndUncoversTheNextStage) {
  AddShippedOverlay();
  MakeScene();
  engine::GameObject* overlay = Overlay();
  ASSERT_NE(overlay, nullptr);
  for (int i = 0; i < 5; ++i) {  // no flash before the first build
    Frames(1);
    EXPECT_FLOAT_EQ(CoverAlpha(overlay), 1.0f) << "frame " << i;
  }
  game().GameStart();
  // At 60 frames per second this is one frame for the request to reach the animator and half a
  // second for the clip.
  Frames(31);
  EXPECT_EQ(Builds(), 1);
  EXPECT_FLOAT_EQ(CoverAlpha(overlay), 0.0f);

  int clears = 0, token = 0;
  // The token only lends its address, to identify the listener; its value is not used.
  game().stageClearEvent.Add(&token, [&] { ++clears; });
  game().SetEnding();
  Frames(10);
  // Ten frames into the cover. If this restarted the clip, the build expected on frame 30 would
  // come about ten frames late; if it queued a second ending, the build and clear counts would be
  // too high.
  game().SetEnding();  // asking again while it covers neither restarts the clip nor ends it twice
  Managers::Scene().FadeIn();
  // Frames 11 to 29 of the cover: the screen is nearly dark and the old stage still stands. The
  // single frame that follows is the 30th, in which the stage is rebuilt.
  Frames(19);
  EXPECT_EQ(Builds(), 1) << "the stage is rebuilt only once the screen is covered";
  EXPECT_GT(CoverAlpha(overlay), 0.9f);
  Frames(1);
  EXPECT_EQ(Builds(), 2);
  EXPECT_EQ(clears, 1);
  // The later request wins. Were "FadeIn" to win, the screen would be covered again and another
  // stage change could follow.
  Frames(1);  // GoNextStage asked for "FadeIn" and the build for "FadeOut" in one frame
  EXPECT_EQ(overlay->GetComponent<engine::Animator>()->currentState(), "FadeOut");
  Frames(30);
  EXPECT_FLOAT_EQ(CoverAlpha(overlay), 0.0f);
  // Two seconds, long enough for a wrongly repeated end event to show up as a third build or a
  // second clear.
  Frames(120);  // the end of "FadeOut" changes nothing
  EXPECT_EQ(Builds(), 2);
  EXPECT_EQ(clears, 1);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1) << "only the resource manager's start-up line";
}

struct BrokenOverlay {
  // Used as the suffix of the test's name, so it must be unique and hold only letters, digits and
  // underscores.
  const char* what;
  const char* controller;  // JSON of the overlay's controller; null: no overlay template at all
};

// Takes the whole hub set-up and adds the parameter. The shipped overlay is left out, as each case
// brings its own or none.
class SceneManagerFallbackTest : public SceneManagerTest, public ::testing::WithParamInterface<BrokenOverlay> {};

TEST_P(SceneManagerFallbackTest, TheStageChangesOnTheNextFrameOnceWithoutAnOverlayThatCanCover) {
  if (const char* controller = GetParam().controller) {
    // The controller is registered under the name the template refers to, before MakeScene()
    // creates the overlay that uses it.
    ASSERT_TRUE(engine::AnimationLibrary::Current().AddFromJson("BrokenOverlay", controller));
    AddTemplate("SceneTrasition",
                R"({"components": [{"type": "Animator", "fields": {"controller": "BrokenOverlay"}},
                                   {"type": "SceneTransition"}]})");
  }
  MakeScene();
  game().GameStart();
  Frames(1);
  game().SetEnding();
  // The fallback is chosen inside SetEnding, which warns at once but leaves the rebuild to the
  // next frame, so the build count is still 1 here.
  EXPECT_EQ(log.Count("SetEnding: the transition overlay cannot play"), 1);
  EXPECT_EQ(Builds(), 1);
  Frames(1);
  EXPECT_EQ(Builds(), 2);
  // Going to the next stage asks for a cover too, and that also cannot play. If it fell back in
  // the same way, the stages would go on changing, one after another, during these 60 frames.
  Frames(60);
  EXPECT_EQ(Builds(), 2) << "GoNextStage's own FadeIn request schedules nothing";
}

// The three ways an overlay can fail to cover: there is none, its controller lacks the "FadeIn"
// state, or the state exists but its clip has no event to report the end, so waiting for it would
// never finish.
INSTANTIATE_TEST_SUITE_P(
    Overlays, SceneManagerFallbackTest,
    ::testing::Values(
        BrokenOverlay{"NoTemplate", nullptr},
        BrokenOverlay{"NoFadeInState", R"({"states": [{"name": "FadeOut", "clip": {"length": 0.5}}]})"},
        BrokenOverlay{"NoEndEvent", R"({"states": [{"name": "FadeIn", "clip": {"length": 0.5}}, {"name": "FadeOut"}]})"}),
    [](const ::testing::TestParamInfo<BrokenOverlay>& info) { return std::string(info.param.what); });

struct FaultyBuild {
  const char* what;
  const char* object;  // the template stage 0 places before its crate; null: nothing at all
  // Written to the preferences before the game starts. Whatever it holds, stage 0 is the one that
  // gets built in these cases.
  int storedStage;
  const char* reported;  // the one line that names the fault
};

class SceneManagerFaultyBuildTest : public SceneManagerTest, public ::testing::WithParamInterface<FaultyBuild> {};

// The build is what asks for the uncovering, so a build that gave up at a fault would leave the
// player in front of a dark screen.
TEST_P(SceneManagerFaultyBuildTest, ABuildThatHitsAFaultStillUncoversTheScreen) {
  const FaultyBuild& c = GetParam();
  // A reference into the loaded table, not a copy, so the edits below are what the build reads.
  auto& records = engine::Assets::Load<StageDataObject>("StageDatasObject")->stageDatas;
  records[1].stageNum = 2;  // 1 is in range but carried by no record
  StageData& stage = records[0];
  if (c.object)
    stage.objects.insert(stage.objects.begin(), ObjectData{c.object, {0, 0, 2}, {0, 0, 0}, {1, 1, 1}});
  else
    stage.objects.clear();
  GamePreferences::Current().SetInt("StageNum", c.storedStage);
  AddShippedOverlay();
  MakeScene();
  game().GameStart();
  // No frame has run since GameStart, so the build and its report happen within that call.
  EXPECT_EQ(log.Count(c.reported), 1);
  // Shows that stage 0 was the one built, also where the stored number asked for another.
  EXPECT_EQ(log.Count("Starge0</color>!!"), 1);
  Frames(31);
  EXPECT_EQ(Overlay()->GetComponent<engine::Animator>()->currentState(), "FadeOut");
  EXPECT_FLOAT_EQ(CoverAlpha(Overlay()), 0.0f);
}

// The stored -3 lies outside the table. The stored 1 is within its two records, but the second was
// renumbered to 2, so the search finds nothing. Both fall back to stage 0. With no objects there
// is no fault line to expect, so that case looks for the build's normal closing line.
INSTANTIATE_TEST_SUITE_P(
    Builds, SceneManagerFaultyBuildTest,
    ::testing::Values(FaultyBuild{"MissingTemplate", "NoSuchProp", 0, "Failed to load prefab : NoSuchProp"},
                      FaultyBuild{"NoObjects", nullptr, 0, "Complete Create <color="},
                      FaultyBuild{"NegativeStoredStage", "Crate", -3, "stage number -3; building stage 0"},
                      FaultyBuild{"StoredStageWithoutRecord", "Crate", 1, "stage number 1; building stage 0"}),
    [](const ::testing::TestParamInfo<FaultyBuild>& info) { return std::string(info.param.what); });

TEST_F(SceneManagerTest, FadesReachTheOverlayOfTheNewestSceneScript) {
  AddShippedOverlay();
  MakeScene();
  engine::GameObject* first = Overlay();
  // The rename also lets Overlay() below find the new overlay, as it searches by name.
  first->SetName("Old overlay");  // stays alive, as a scene left behind would until activation ends
  ProbeScene* second = MakeScene();
  engine::GameObject* fresh = Overlay();
  ASSERT_NE(fresh, first);
  EXPECT_EQ(Managers::Scene().CurrentScene.Get(), second);
  Frames(1);
  Managers::Scene().FadeOut();
  Frames(1);
  EXPECT_EQ(fresh->GetComponent<engine::Animator>()->currentState(), "FadeOut");
  // Still in the state it started in, so the request went to the newest scene's overlay alone.
  EXPECT_EQ(first->GetComponent<engine::Animator>()->currentState(), "Covered");
}

TEST_F(SceneManagerTest, LoadSceneClearsTheHubAndAsksForTheSceneByItsValueName) {
  ProbeScene* scene = MakeScene();
  // Any value other than 0 would do: it makes the reset by LoadScene visible.
  game().ojbBrokenCount = 3;
  for (auto [type, name] : {std::pair{Define::Scene::Game, "Game"}, std::pair{Define::Scene::Loading, "Loading"}}) {
    // The total grows with each pass, so the check is for one more clear than before, not for a
    // fixed number.
    int clears = scene->clears;
    Managers::Scene().LoadScene(type);
    EXPECT_EQ(scene->clears, clears + 1);
    EXPECT_EQ(game().ojbBrokenCount, 0);
    // No frame is run in the loop, so the operation is examined while it is still pending.
    auto op = Managers::Scene().loadOperation();
    ASSERT_NE(op, nullptr);
    EXPECT_EQ(op->sceneName(), name);
    EXPECT_TRUE(op->allowSceneActivation);
  }
}

TEST_F(SceneManagerTest, TapsPassThroughTheCoveringOverlay) {
  // The screen size is static and outlives the test, so the end of the test sets it back to 540 by
  // 960 for those that follow.
  engine::Screen::SetSize(1080, 1920);
  auto input = std::make_unique<engine::ScriptedInput>();
  // The engine takes ownership of the input source; this plain pointer is kept to add events later
  // and is valid only while the engine holds the source.
  engine::ScriptedInput* script = input.get();
  eng.SetInputSource(std::move(input));
  AddShippedOverlay();
  MakeScene();
  engine::GameObject* hud = engine::CreateObject("HUD");
  hud->AddComponent<engine::Canvas>();
  hud->AddComponent<engine::CanvasScaler>()->uiScaleMode = engine::ScaleMode::ScaleWithScreenSize;
  hud->AddComponent<engine::GraphicRaycaster>();
  engine::GameObject* button = engine::CreateObject("Button", hud->transform());
  button->AddComponent<engine::RectTransform>()->SetSizeDelta({400, 200});
  button->AddComponent<engine::Image>();
  int clicks = 0;
  button->AddComponent<engine::Button>()->onClick.AddListener([&] { ++clicks; });
  Frames(2);
  // GameStart is not called, so nothing uncovers the screen and the tap really lands while the
  // overlay is opaque.
  ASSERT_FLOAT_EQ(CoverAlpha(Overlay()), 1.0f);
  uint64_t f = eng.time().frameCount;
  // Events are keyed by frame number, so f + 1 is the next frame. The point (540, 960) is the
  // middle of the 1080 by 1920 screen, and press and release fall in separate frames.
  script->Add(f + 1, {engine::InputEvent::Type::PointerDown, {540, 960}});
  script->Add(f + 2, {engine::InputEvent::Type::PointerUp, {540, 960}});
  Frames(3);
  EXPECT_EQ(clicks, 1);
  engine::Screen::SetSize(540, 960);
}

TEST_F(SceneManagerTest, TitleSceneUncoversAndOneTapOrSpaceLoadsTheGameOnce) {
  auto input = std::make_unique<engine::ScriptedInput>();
  engine::ScriptedInput* script = input.get();
  eng.SetInputSource(std::move(input));
  AddShippedOverlay();
  // The title scene asks for the uncovering itself; no game start or stage build is involved.
  engine::CreateObject("@Scene")->AddComponent<LoadingScene>();
  Frames(40);
  EXPECT_FLOAT_EQ(CoverAlpha(Overlay()), 0.0f);
  // Nothing may load before the player acts, or the operation found later would not prove that the
  // tap caused it.
  EXPECT_EQ(Managers::Scene().loadOperation(), nullptr);
  uint64_t f = eng.time().frameCount;
  script->Add(f + 1, {engine::InputEvent::Type::PointerDown, {100, 100}});
  script->Add(f + 2, {engine::InputEvent::Type::PointerUp, {100, 100}});
  // Runs the press in frame f + 1 and the release in f + 2, by which time the load must have been
  // asked for.
  Frames(2);
  auto first = Managers::Scene().loadOperation();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->sceneName(), "Game");
  engine::InputEvent space{engine::InputEvent::Type::KeyDown};
  space.key = engine::Key::Space;
  script->Add(f + 3, space);
  Frames(1);
  // The same operation as before, not merely one for the same scene: a second request would have
  // put a new one in its place.
  EXPECT_EQ(Managers::Scene().loadOperation(), first) << "a second press while the game loads is ignored";
}

}  // namespace
