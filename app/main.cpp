// smashroom: command line entry. Everything heavy lives in the engine and the game
// libraries; this file only reads options and hands them over.
#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include <cstdio>

#include "app/AppOptions.h"
#include "app/CountValidator.h"
#include "engine/Assets.h"
#include "engine/Preferences.h"

namespace {

// Passed to app.footer as a function, so the default paths are looked up when the help text is
// built, not on each start.
std::string HelpFooter() {
  return fmt::format(
      "\nKeys: drag with the left mouse button (or one finger) to walk; Esc or Ctrl+Q quits;\n"
      "F11 or Alt+Enter toggles full screen; F3 shows the debug overlay.\n"
      "The game pauses while its window is minimised, hidden or unfocused (a press resumes it);\n"
      "runs driven by --input never pause.\n"
      "\n"
      "Defaults: data {}\n"
      "          prefs {}\n"
      "A window runs until quit; a headless run without --frames stops after {} frames (60 game seconds).\n"
      "With no display a windowed run stops with an error; --screenshot, or SDL_VIDEODRIVER=offscreen,\n"
      "draws without one.\n"
      "\n"
      "Exit status: 0 done, 1 the game could not start (the line before says why), 2 usage error.",
      engine::AssetDatabase::DefaultRoot(), engine::Preferences::DefaultPath(), smashroom::kHeadlessDefaultFrames);
}

// One option a line, in the order --help lists them.
void AddOptions(CLI::App& app, smashroom::AppOptions& opt) {
  using smashroom::CountValidator;
  app.add_flag("--headless", opt.headless, "Run without window, GL or audio device at exactly 60 frames per second");
  // 0 stands for no --frames, so the check starts at 1 and a typed 0 is a usage error.
  app.add_option("--frames", opt.frames, "Stop after N frames (1 to 2^64-1)")->check(CountValidator(1));
  // The check runs before the function, so std::stoull sees plain digits that fit 64 bits. The
  // word 'clock' becomes 0, which AppOptions reads as a seed from the clock; a typed 0 is refused.
  app.add_option_function<std::string>(
         "--seed", [&opt](const std::string& s) { opt.seed = s == "clock" ? 0 : std::stoull(s); },
         "Seed of the game's random source, 1 to 2^64-1, or 'clock' (the default) for one from the clock")
      ->check(CountValidator(1, std::numeric_limits<uint64_t>::max(), "clock"));
  app.add_option("--data", opt.dataDir, "Folder of the game's data")->check(CLI::ExistingDirectory);
  // No existence check here: RunApp opens the store and exits with 1 if it is refused.
  app.add_option("--prefs", opt.prefsPath, "Preferences store file; its folder must exist");
  // --autoplay takes precedence: RunApp then creates the bot and does not load the script.
  app.add_option("--input", opt.inputScript, "Script of timed pointer and key events (headless runs and tests)")
      ->check(CLI::ExistingFile);
  app.add_option("--scene", opt.scene, "Scene to load first")->capture_default_str();
  // The upper limit is the largest 32-bit int, as opt.stage is an int. 0 can be given because -1
  // marks the option as absent. With --reset-progress the stored numbers are deleted first, so
  // this stage still applies.
  app.add_option("--stage", opt.stage, "Start at this stage record (stored as the current stage)")
      ->check(CountValidator(0, 2147483647));
  app.add_flag("--reset-progress", opt.resetProgress, "Forget the stored stage numbers before starting");
  app.add_option("--screenshot", opt.screenshot,
                 "Write a PNG of the last frame (with --frames N, else after 120 frames) and quit");
  // The cue starts listening after the first scene has loaded, so earlier lines do not count. A
  // line logged during the 201st frame finds 200 frames finished; with the default of 1 the limit
  // is 200 + 1 + 1 = 202, so the picture shows the frame after the line. RunApp gives up after
  // 36000 frames without a match.
  app.add_option("--screenshot-after", opt.screenshotAfter,
                 "With --screenshot: count --frames (default 1) from the frame that logs the first line containing "
                 "TEXT, such as 'in play' or 'cleared'; status 1 when no such line comes");
  app.add_option("--log", opt.logFile, "Also append every log line, time-stamped, to this file");
  app.add_flag("--unpaced", opt.unpaced,
               "Draw windowed frames as fast as possible (no frame pacing, no vsync) and report the median and "
               "95th percentile frame time");
  app.add_flag("--autostart", opt.autostart, "Start every stage as soon as it is built, without the touch-to-start tap");
  app.add_flag("--autoplay", opt.autoplay,
               "A bot plays through the pointer input: taps touch-to-start, smashes, walks into the exit");
  // An explicit --frames still ends the run if its count is reached before the Nth stage change.
  app.add_option("--stages", opt.stages,
                 "With --autoplay: end the run after N stage changes (lifts the headless frame limit); a stage "
                 "not cleared within 90 game seconds ends the run with exit status 1")
      ->check(CountValidator(1, 2147483647));
  app.add_flag("--check-data", opt.checkData,
               "Validate the data folder without a window: one line per problem and exit status 1, or a summary "
               "line and 0");
}

// Combinations no single option can refuse; empty when the options make sense together.
std::string CheckCombination(const smashroom::AppOptions& opt) {
  if (opt.headless && !opt.screenshot.empty()) return "--screenshot needs a window; a headless run draws nothing";
  if (!opt.screenshotAfter.empty() && opt.screenshot.empty()) return "--screenshot-after needs --screenshot";
  return {};
}

int UsageError(const std::string& what) {
  std::fprintf(stderr, "smashroom: %s (see smashroom --help)\n", what.c_str());
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  smashroom::AppOptions opt;
  CLI::App app{"smashroom - smash the room, one stage at a time"};
  app.set_version_flag("--version", "smashroom " SMASHROOM_VERSION);
  app.footer(HelpFooter);
  AddOptions(app, opt);
  try {
    app.parse(argc, argv);
  } catch (const CLI::Success& e) {
    // Success derives from ParseError, so this handler must stay first; otherwise --help would end
    // as a usage error.
    return app.exit(e);  // --help, --version
  } catch (const CLI::ParseError& e) {
    // app.exit would return the library's own error code, while the help text promises 2.
    return UsageError(e.what());
  }
  // Comes before the --check-data branch, so a bad combination gives status 2 there too.
  if (std::string wrong = CheckCombination(opt); !wrong.empty()) return UsageError(wrong);
  if (opt.checkData) return smashroom::CheckData(opt);
  return smashroom::RunApp(opt);
}
