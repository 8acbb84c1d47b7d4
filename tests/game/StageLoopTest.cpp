// The whole stage loop of the shipped game, headless, played only through a scripted pointer
// the way a person would: tap to start, drag through the objects until the banner shows,
// wait for the exit, walk into it; then again on the next stage and in a second run on the
// same preferences store. The stage table is a small test one (data/test/StageLoopStages.json):
// a line of vases in the character's path and open floor beside it.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include <unistd.h>

#include "engine/Animator.h"
#include "engine/Assets.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Preferences.h"
#include "engine/Registry.h"
#include "engine/SceneLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "framework/GamePreferences.h"
#include "framework/Managers.h"
#include "framework/Util.h"
#include "game/Exit.h"
#include "game/GameLibrary.h"
#include "game/GameManager.h"
#include "player/PlayerController.h"

namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

/// One run of the game: the shipped data with the test stage table, a preferences store on
/// disk and a pointer script that the player below fills one frame ahead.
class GameRun {
 public:
  explicit GameRun(const fs::path& prefsPath) : prefs(prefsPath.string()) {
    smashroom::RegisterGameTypes();
    eng.System<GamePreferences>().Attach(prefs);
    engine::Assets::SetRoot(SMASHROOM_SOURCE_DATA_DIR);
    engine::Assets::Database().AddDataAssetJson(
        "StageDatasObject", Read(fs::path(SMASHROOM_SOURCE_DATA_DIR) / "test" / "StageLoopStages.json"));
    auto input = std::make_unique<engine::ScriptedInput>();
    script = input.get();
    eng.SetInputSource(std::move(input));
    engine::LoadScene("Game");
  }

  int Builds() { return log.Count("Complete Create <color="); }
  GameManager& game() { return Managers::Game(); }
  engine::Vec3 PlayerPos() { return game().player->transform()->position(); }
  engine::Vec3 ExitPos() { return game().exit->transform()->position(); }
  float CoverAlpha() {
    engine::GameObject* overlay = engine::FindObject("SceneTrasition");
    return Util::FindChild<engine::Image>(overlay, "Fade", true)->color.a;
  }
  bool BannerShows() {
    engine::GameObject* banner = engine::FindObject("StageClear");
    return banner && banner->activeInHierarchy() && banner->GetComponent<engine::Image>()->color.a > 0.5f;
  }

  /// Runs frames until `done` holds; false after `seconds` of game time without it.
  bool Until(const std::function<bool()>& done, float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
      if (done()) return true;
      eng.RunFrame();
    }
    return done();
  }
  void Pointer(engine::InputEvent::Type type, engine::Vec2 at) {
    script->Add(eng.time().frameCount + 1, {type, at});
    eng.RunFrame();
  }

  /// Taps the touch-to-start button once it takes taps.
  bool TapToStart() {
    engine::GameObject* go = engine::FindObject("TouchToStartButton");
    if (!go) return false;
    auto* button = go->GetComponent<engine::Button>();
    if (!Until([&] { return go->activeInHierarchy() && button->interactable(); }, 5)) return false;
    engine::Vec2 at = go->GetComponent<engine::RectTransform>()->screenRect().center();
    Pointer(engine::InputEvent::Type::PointerDown, at);
    Pointer(engine::InputEvent::Type::PointerUp, at);
    return true;
  }

  /// Drags like a thumb on a joystick: presses, then keeps the finger 90 pixels from where it
  /// went down, toward `target`, until `done` holds or the character is there.
  bool DragToward(engine::Vec3 target, const std::function<bool()>& done, float seconds) {
    const engine::Vec2 anchor{270, 300};
    Pointer(engine::InputEvent::Type::PointerDown, anchor);
    bool reached = false;
    for (int i = 0; i < static_cast<int>(seconds * 60) && !reached; ++i) {
      engine::Vec3 d = target - PlayerPos();
      float length = std::hypot(d.x, d.z);
      reached = done() || length < 0.2f;
      float k = length > 1e-4f ? 90 / length : 0;
      Pointer(engine::InputEvent::Type::PointerMove, {anchor.x + d.x * k, anchor.y + d.z * k});
    }
    Pointer(engine::InputEvent::Type::PointerUp, anchor);
    return done();
  }

  engine::Preferences prefs;  // outlives the engine that reaches it
  engine::Engine eng{engine::EngineSettings{true, 7, 60}};
  engine::LogCapture log;
  engine::ScriptedInput* script = nullptr;
};

class StageLoopTest : public ::testing::Test {
 protected:
  // One store per process: other checkouts on the same machine run this test at the same time.
  fs::path prefsPath =
      fs::path(::testing::TempDir()) / ("smashroom-stage-loop-" + std::to_string(::getpid()) + ".sqlite3");
  void SetUp() override { fs::remove(prefsPath); }
  void TearDown() override { fs::remove(prefsPath); }

  /// Plays the built stage to its end: start, smash to the clear, into the exit, until the
  /// next stage is built behind the cover and uncovered.
  void PlayStage(GameRun& run, int storedAfterClear, int shownAfterClear) {
    const int builds = run.Builds();
    const Define::MapColor nextTheme = run.game().nextMapColor;
    ASSERT_TRUE(run.TapToStart()) << "the touch-to-start button never took taps";
    ASSERT_TRUE(run.Until([&] { return run.game().isStageStart(); }, 15)) << "the opening never handed over";

    engine::Vec3 start = run.PlayerPos();
    ASSERT_TRUE(run.DragToward(start + engine::Vec3{0, 0, 7}, [&] { return run.BannerShows(); }, 6))
        << "the banner never showed; broken " << run.game().ojbBrokenCount << " of " << run.game().stageClearCount();
    EXPECT_EQ(run.prefs.GetInt("StageNum", -1), storedAfterClear);
    EXPECT_EQ(run.prefs.GetInt("FakeStageNum", -1), shownAfterClear);

    Exit& exit = *run.game().exit;
    ASSERT_TRUE(run.Until([&] { return !exit.isExit; }, 4)) << "the exit never opened";
    engine::Vec3 way = run.ExitPos();
    engine::Vec3 gap = way - run.PlayerPos();
    EXPECT_NEAR(std::hypot(gap.x, gap.z), 3, 0.5) << "it drops beside the character";
    EXPECT_NEAR(way.y, 0, 1e-3);

    bool coveredAtRebuild = false;
    // The rebuild runs at the end of the covering fade; the uncovering starts a frame later.
    ASSERT_TRUE(run.DragToward(way, [&] {
      if (run.Builds() == builds) return false;
      coveredAtRebuild = coveredAtRebuild || run.CoverAlpha() == 1.0f;
      return true;
    }, 8)) << "walking into the exit built nothing";
    EXPECT_EQ(run.Builds(), builds + 1) << "one rebuild per exit";
    EXPECT_TRUE(coveredAtRebuild) << "the next stage is built behind the cover";
    EXPECT_EQ(run.game().currentMapColor, nextTheme) << "drawn one build ahead";
    EXPECT_TRUE(run.Until([&] { return run.CoverAlpha() == 0; }, 1.5f)) << "the new stage is uncovered";
    run.Until([] { return false; }, 1);
    EXPECT_EQ(run.Builds(), builds + 1);
  }
};

TEST_F(StageLoopTest, APlayerClearsStagesThroughTheExitAndASecondRunContinues) {
  {
    GameRun run(prefsPath);
    bool flashed = false;  // anything but the full cover before the first build
    ASSERT_TRUE(run.Until([&] {
      if (run.Builds() == 1) return true;
      if (engine::FindObject("SceneTrasition")) flashed = flashed || run.CoverAlpha() != 1.0f;
      return false;
    }, 3));
    EXPECT_FALSE(flashed) << "covered until the first build uncovers it";
    EXPECT_EQ(run.log.Count("Starge0</color>!!"), 1);
    ASSERT_TRUE(run.Until([&] { return run.CoverAlpha() == 0; }, 1));
    PlayStage(run, 1, 1);
    EXPECT_EQ(run.log.Count("Starge1</color>!!"), 1);
    EXPECT_EQ(run.log.Count(engine::LogLevel::Error), 0);
  }
  {
    GameRun run(prefsPath);  // a restart on the same store
    ASSERT_TRUE(run.Until([&] { return run.Builds() == 1; }, 3));
    EXPECT_EQ(run.log.Count("Starge1</color>!!"), 1) << "continues where the first run stopped";
    PlayStage(run, 2, 2);
    EXPECT_EQ(run.log.Count("Starge0</color>!!"), 1) << "past the last record the stages start again";
    EXPECT_EQ(run.prefs.GetInt("StageNum", -1), 0);
    EXPECT_EQ(run.prefs.GetInt("FakeStageNum", -1), 2) << "the shown number keeps counting";
    EXPECT_EQ(run.log.Count(engine::LogLevel::Error), 0);
  }
}

}  // namespace
