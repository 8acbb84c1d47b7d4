// The shipped data folder, damaged one way a row: the game still starts and builds its stage,
// and the damage is one error line naming the file and the field.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>

#include "engine/Assets.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/SceneLoader.h"
#include "framework/Managers.h"
#include "game/GameLibrary.h"
#include "game/GameManager.h"
#include "game/OpeningSequence.h"

namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteFile(const fs::path& p, const std::string& text) { std::ofstream(p) << text; }

// Replaces the first match of `pattern` in a file of the copy.
void Edit(const fs::path& file, const std::string& pattern, const std::string& replacement) {
  std::string text = ReadFile(file);
  std::string edited = std::regex_replace(text, std::regex(pattern), replacement, std::regex_constants::format_first_only);
  ASSERT_NE(edited, text) << pattern;
  WriteFile(file, edited);
}

struct Row {
  const char* label;
  std::function<void(const fs::path& data)> damage;
  std::vector<std::string> says;
  int countable = 0;  // the stage record's share of objMaxCount after the build
  bool builds = true;  // false: the stage table is lost, the game says so and goes on without a stage
};

// The shipped stage 0 counts exactly the objects it places (the opening's come on top).
int ShippedStage0Count() {
  std::smatch m;
  std::string text = ReadFile(fs::path(SMASHROOM_SOURCE_DATA_DIR) / "StageDatasObject.json");
  return std::regex_search(text, m, std::regex(R"("maxCount": (\d+))")) ? std::stoi(m[1]) : -1;
}

TEST(StageBadDataTest, TheGameStartsAndBuildsItsStageWithOneLinePerDamage) {
  const int kStage0Countables = ShippedStage0Count();
  const std::string placed = std::to_string(kStage0Countables);
  const std::vector<Row> rows = {
      {"maxCount below zero",
       [](const fs::path& d) { Edit(d / "StageDatasObject.json", R"("maxCount": \d+)", R"("maxCount": -4)"); },
       {"StageDatasObject.json: stageDatas[0].maxCount: -4 is below 0; " + placed + " used"}, kStage0Countables},
      {"maxCount beyond what the stage places",
       [](const fs::path& d) { Edit(d / "StageDatasObject.json", R"("maxCount": \d+)", R"("maxCount": 99)"); },
       {"StageDatasObject.json: stageDatas[0].maxCount: 99 is more than the " + placed + " placed; " + placed + " used"},
       kStage0Countables},
      {"a placed position beyond a float",
       [](const fs::path& d) {
         Edit(d / "StageDatasObject.json", R"("name": "Table", "pos": \[[^\]]*\])", R"("name": "Table", "pos": [4e38, 0, 1])");
       },
       {"StageDatasObject.json", "StageDatasObject.stageDatas[0].objects[", "].pos: 4e+38 is too large for a float"},
       kStage0Countables},
      {"two scene scripts in the scene",
       [](const fs::path& d) {
         Edit(d / "scenes" / "Game.json", R"(\{\s*"name": "@Scene",)",
              R"({"name": "@Scene2", "components": [{"type": "GameScene"}]}, {"name": "@Scene",)");
       },
       {"scenes/Game.json: @Scene: a second scene script (GameScene); the one on '@Scene2' runs, this one is ignored"},
       kStage0Countables},
      {"a number beyond a double in the stage table",
       [](const fs::path& d) { Edit(d / "StageDatasObject.json", R"("maxCount": \d+)", R"("maxCount": 1e400)"); },
       {"StageDatasObject.json: malformed JSON: line ", "the number 1e400 is too large for a double"}, 0, false},
  };
  smashroom::RegisterGameTypes();
  int n = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    fs::path data = fs::temp_directory_path() / ("smashroom-stage-bad-" + std::to_string(::getpid()) + "-" +
                                                 std::to_string(n++));
    fs::remove_all(data);
    fs::copy(SMASHROOM_SOURCE_DATA_DIR, data, fs::copy_options::recursive);
    row.damage(data);
    {
      engine::Engine eng{engine::EngineSettings{true, 1, 60}};
      engine::LogCapture log;
      engine::Assets::SetRoot(data.string());
      ASSERT_TRUE(engine::LoadScene("Game"));
      eng.RunFrames(70);  // the build comes a second after the scene's first frame

      std::vector<std::string> errors;
      for (const auto& l : log.lines())
        if (l.level == engine::LogLevel::Error) errors.push_back(l.text);
      ASSERT_EQ(errors.size(), row.builds ? 1u : 2u) << testing::PrintToString(errors);
      for (const std::string& s : row.says) EXPECT_THAT(errors[0], HasSubstr(s));
      if (row.builds) {
        // The rest loads: one build of stage 0, with its countable objects.
        EXPECT_EQ(log.Count("Complete Create"), 1);
        OpeningSequence* opening = Managers::Game().currentOpeningSequence.Get();
        int openingTargets = opening ? opening->targetCount : 0;
        EXPECT_EQ(Managers::Game().objMaxCount, row.countable + openingTargets);
      } else {
        EXPECT_THAT(errors[1], HasSubstr("Can't find stage datas"));
        EXPECT_EQ(log.Count("Complete Create"), 0);
      }
    }
    fs::remove_all(data);
  }
}

}  // namespace
