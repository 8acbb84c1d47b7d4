#pragma once
#include <cstdint>
#include <string>

namespace smashroom {

struct AppOptions {
  bool headless = false;
  uint64_t frames = 0;
  uint64_t seed = 0;
  std::string dataDir;
  std::string prefsPath;
  std::string inputScript;
  std::string scene = "Game";
  int stage = -1;  // -1: keep the stored stage
  bool resetProgress = false;
  std::string screenshot;  // PNG of the last frame of a windowed run
  bool unpaced = false;    // windowed frames as fast as they can be drawn, for measuring
  bool autostart = false;
  bool autoplay = false;   // the bot plays through the pointer input
  int stages = 0;          // with --autoplay: end after this many stage changes (0 = no limit)  // start every stage once it is built (tests, bots)
};

/// Builds the engine and the game from the options and runs the frame loop.
int RunApp(const AppOptions& options);

}  // namespace smashroom
