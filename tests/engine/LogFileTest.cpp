/*
 * Opens a LogFile in a fresh temporary folder, writes through the global Log calls and reads the
 * file back, to check that text is appended with a stamp and level on every line, only while the
 * LogFile lives, and that a path in a folder that does not exist gives an error.
 */
#include "engine/LogFile.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace engine {
namespace {

std::vector<std::string> Lines(const fs::path& file) {
  std::ifstream in(file);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(LogFileTest, AppendsEveryLineAsWrittenWithATimeStampEach) {
  std::string pattern = (fs::temp_directory_path() / "logfile-test-XXXXXX").string();
  // mkdtemp replaces the X characters in place, so it needs a writable buffer, and pattern holds
  // the real folder name only after this call.
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  fs::path dir = pattern, file = dir / "game.log";
  std::ofstream(file) << "an earlier run\n";
  {
    LogFile log(file.string());
    ASSERT_TRUE(log.ok());
    Log::Info("<color=purple><< Create Manager >></color>");
    Log::Warning("two\nlines");
    Log::Error("RUN: {} frames", 3);
  }
  // The LogFile was destroyed with the block above, so this line must not reach the file.
  Log::Info("after the file closed");
  std::vector<std::string> lines = Lines(file);
  // One earlier line, one info, two from the warning split at its line break, and one error make
  // 5.
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], "an earlier run");
  const std::regex stamped(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z \[(info|warning|error)\] .*)");
  const char* texts[] = {"[info] <color=purple><< Create Manager >></color>", "[warning] two", "[warning] lines",
                         "[error] RUN: 3 frames"};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(lines[i + 1]);
    EXPECT_TRUE(std::regex_match(lines[i + 1], stamped));
    // The stamp contains no space, so cutting after the first one leaves the level and the text.
    EXPECT_EQ(lines[i + 1].substr(lines[i + 1].find(' ') + 1), texts[i]);
  }

  LogFile nowhere((dir / "no" / "such" / "folder.log").string());
  EXPECT_FALSE(nowhere.ok());
  EXPECT_FALSE(nowhere.error().empty());
  fs::remove_all(dir);
}

}  // namespace
}  // namespace engine
