// smashroom: command line entry. Everything heavy lives in the engine and the game
// libraries; this file only reads options and hands them over.
#include <CLI/CLI.hpp>

#include "app/AppOptions.h"

int main(int argc, char** argv) {
  smashroom::AppOptions opt;
  CLI::App app{"smashroom - smash the room, one stage at a time"};
  app.add_flag("--headless", opt.headless, "Run without window, GL or audio device at exactly 60 frames per second");
  app.add_option("--frames", opt.frames, "Stop after N frames (0 = run until quit)")->check(CLI::NonNegativeNumber);
  app.add_option("--seed", opt.seed, "Seed of the game's random source (default: from the clock)");
  app.add_option("--data", opt.dataDir, "Folder of the game's data (default: the installed or source data/)");
  app.add_option("--prefs", opt.prefsPath, "Preferences store file (default: in the user's data directory)");
  app.add_option("--input", opt.inputScript, "Script of timed pointer and key events (headless runs and tests)");
  app.add_option("--scene", opt.scene, "Scene to load first")->capture_default_str();
  app.add_option("--stage", opt.stage, "Start at this stage record (stored as the current stage)")
      ->check(CLI::NonNegativeNumber);
  app.add_flag("--reset-progress", opt.resetProgress, "Forget the stored stage numbers before starting");
  app.add_option("--screenshot", opt.screenshot,
                 "Write a PNG of the last frame (with --frames N, else after 120 frames) and quit");
  app.add_flag("--unpaced", opt.unpaced,
               "Draw windowed frames as fast as possible (no frame pacing, no vsync) and report the median and "
               "95th percentile frame time");
  app.add_flag("--autostart", opt.autostart, "Start every stage as soon as it is built, without the touch-to-start tap");
  app.add_flag("--autoplay", opt.autoplay,
               "A bot plays through the pointer input: taps touch-to-start, smashes, walks into the exit");
  app.add_option("--stages", opt.stages,
                 "With --autoplay: end the run after N stage changes (lifts the headless frame limit); a stage "
                 "not cleared within 90 game seconds ends the run with exit status 1")
      ->check(CLI::PositiveNumber);
  CLI11_PARSE(app, argc, argv);
  return smashroom::RunApp(opt);
}
