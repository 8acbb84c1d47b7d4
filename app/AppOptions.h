#pragma once
#include <cstdint>
#include <string>

namespace smashroom {

/// A headless run without --frames stops here (60 game seconds), so a bot or a test never hangs.
constexpr uint64_t kHeadlessDefaultFrames = 60 * 60;

struct AppOptions {
  bool headless = false;
  uint64_t frames = 0;  // 0: a window runs until quit, a headless run for kHeadlessDefaultFrames
  uint64_t seed = 0;    // 0: from the clock
  std::string dataDir;
  std::string prefsPath;  // empty: the default store
  std::string inputScript;
  std::string scene = "Game";
  int stage = -1;  // -1: keep the stored stage
  bool resetProgress = false;
  std::string screenshot;  // PNG of the last frame of a windowed run
  std::string screenshotAfter;  // count --frames from the first log line containing this
  std::string logFile;     // every log line is appended here too
  bool unpaced = false;    // windowed frames as fast as they can be drawn, for measuring
  bool autostart = false;  // start every stage once it is built (tests, bots)
  bool autoplay = false;   // the bot plays through the pointer input
  int stages = 0;          // with --autoplay: end after this many stage changes (0 = no limit)
  bool checkData = false;  // validate the data and quit, without a window
};

/// Runs driven by a script (or a bot) keep going when the window loses focus or is hidden.
inline bool PausesWhenAway(const AppOptions& opt) {
  return opt.inputScript.empty() && opt.screenshot.empty() && !opt.autoplay;
}

/// Builds the engine and the game from the options and runs the frame loop. Returns the
/// process's exit status: 0, or 1 after a line that says why the game could not start.
int RunApp(const AppOptions& options);

/// Validates the data folder (--data, else the default) without a window: prints one line per
/// problem and returns 1 when there is any, else one summary line and 0.
int CheckData(const AppOptions& options);

}  // namespace smashroom
