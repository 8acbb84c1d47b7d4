// The bot plays the shipped game through the pointer alone.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Assets.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/SceneLoader.h"
#include "engine/Transform.h"
#include "framework/GamePreferences.h"
#include "framework/Managers.h"
#include "game/AutoPlayer.h"
#include "game/GameLibrary.h"
#include "game/GameManager.h"
#include "game/StageDataObject.h"
#include "player/PlayerController.h"

namespace {

// One headless game with the bot as its only input, starting at a given stage record.
class BotRun {
 public:
  // Installs the bot before a scene is loaded. A `stageRecord` of 0 or more is stored as
  // "StageNum" for the game to start from; the default -1 leaves the preference alone.
  BotRun(uint64_t seed, int stages, int stageRecord = -1) {
    smashroom::RegisterGameTypes();
    auto bot = std::make_unique<AutoPlayer>(AutoPlayer::Settings{seed, stages, 90});
    // The engine owns the bot after the move, so `player` is a plain view that holds only while
    // this bot stays the input source.
    player = bot.get();
    eng.SetInputSource(std::move(bot));
    if (stageRecord >= 0) GamePreferences::Current().SetInt("StageNum", stageRecord);
  }
  bool Load() { return engine::LoadScene("Game"); }
  /// Runs until the bot ends the run, at most `maxFrames`.
  void Play(int maxFrames) {
    for (int i = 0; i < maxFrames && !eng.quitRequested(); ++i) eng.RunFrame();
  }
  std::vector<std::string> BotLines() const {
    std::vector<std::string> lines;
    // With a start position of 0, rfind can match only at the front, so a line that merely
    // mentions the prefix is left out.
    for (const auto& l : log.lines())
      if (l.text.rfind("AUTOPLAY: ", 0) == 0) lines.push_back(l.text);
    return lines;
  }

  engine::Engine eng{engine::EngineSettings{.headless = true, .seed = 7, .targetFrameRate = 60}};
  engine::LogCapture log;
  AutoPlayer* player = nullptr;
};

// Gives -1 if the table cannot be loaded. The probe's engine is gone on return, so it does not
// overlap the runs that follow.
int LastStageRecord() {
  BotRun probe(1, 1);
  EXPECT_TRUE(probe.Load());
  auto* table = engine::Assets::Load<StageDataObject>("StageDatasObject");
  return table ? table->GetLastStgaeNum() : -1;
}

TEST(AutoPlayerTest, ClearsEveryShippedStage) {
  const int last = LastStageRecord();
  ASSERT_GE(last, 0);
  for (int record = 0; record <= last; ++record) {
    SCOPED_TRACE("stage record " + std::to_string(record));
    BotRun run(11, 1, record);
    ASSERT_TRUE(run.Load());
    // 7200 frames are 120 s at 60 frames a second, above the bot's limit of 90, so a slow stage
    // ends by the bot's own verdict and not by this cap.
    run.Play(60 * 120);
    EXPECT_FALSE(run.player->failed());
    EXPECT_EQ(run.player->stagesPlayed(), 1);
    std::vector<std::string> lines = run.BotLines();
    ASSERT_EQ(lines.size(), 1u);
    // The comma closes the number: without it, record 1 would also match a line about record 12.
    EXPECT_NE(lines[0].find("stage record " + std::to_string(record) + ","), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find(": cleared;"), std::string::npos) << lines[0];
    EXPECT_EQ(run.log.Count(engine::LogLevel::Error), 0);
  }
}

TEST(AutoPlayerTest, OneSeedRepeatsARunFrameForFrame) {
  std::vector<std::string> lines[2];
  engine::Vec3 end[2];
  for (int i = 0; i < 2; ++i) {
    BotRun run(3, 2);
    ASSERT_TRUE(run.Load());
    run.Play(60 * 200);
    lines[i] = run.BotLines();
    // Read while this run's engine still exists. The two ends are compared exactly, so even a tiny
    // drift between the runs shows.
    end[i] = Managers::Game().player->transform()->position();
  }
  ASSERT_EQ(lines[0].size(), 2u);
  EXPECT_EQ(lines[0], lines[1]);
  EXPECT_EQ(end[0], end[1]);
}

TEST(AutoPlayerTest, AStageNotClearedInTimeEndsTheRunAsAFailure) {
  BotRun run(5, 1);
  // A bot whose patience runs out before the opening is over.
  auto bot = std::make_unique<AutoPlayer>(AutoPlayer::Settings{5, 1, 2});
  AutoPlayer* impatient = bot.get();
  // This replaces the bot that BotRun installed, so the outcome is read through `impatient` and
  // not through `run.player`.
  run.eng.SetInputSource(std::move(bot));
  ASSERT_TRUE(run.Load());
  run.Play(60 * 10);
  EXPECT_TRUE(impatient->failed());
  EXPECT_TRUE(run.eng.quitRequested());
  std::vector<std::string> lines = run.BotLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("not cleared in time"), std::string::npos) << lines[0];
}

}  // namespace
