#include <fmt/format.h>

#include <chrono>
#include <memory>
#include <optional>

#include "app/AppOptions.h"
#include "app/LogCue.h"
#include "engine/Assets.h"
#include "engine/Audio.h"
#include "engine/Engine.h"
#include "engine/Haptics.h"
#include "engine/Log.h"
#include "engine/LogFile.h"
#include "engine/Physics.h"
#include "engine/Preferences.h"
#include "engine/Renderer.h"
#include "engine/SceneLoader.h"
#include "engine/SdlInputSource.h"
#include "engine/TapSystem.h"
#include "engine/Window.h"
#include "framework/GamePreferences.h"
#include "game/GameLibrary.h"
#include "game/AutoPlayer.h"
#include "game/StageAutoStart.h"

namespace smashroom {

namespace {

constexpr uint64_t kScreenshotDefaultFrames = 120;
// A screenshot waiting for a log line gives up after this many frames (ten minutes at 60).
constexpr uint64_t kCueWaitFrames = 10 * 60 * 60;

std::unique_ptr<engine::Preferences> OpenPreferences(const AppOptions& opt) {
  if (opt.prefsPath.empty()) return std::make_unique<engine::Preferences>(engine::Preferences::DefaultPath());
  return std::make_unique<engine::Preferences>(opt.prefsPath, engine::PrefsLocation::Chosen);
}

// Stage choices apply to the store before the game reads it (in memory too, when no file opened).
void ApplyProgressOptions(const AppOptions& opt, engine::Preferences& prefs) {
  // Both numbers in one commit, as the stage clear writes them: a kill cannot split the pair.
  if (opt.resetProgress) prefs.DeleteKeys({"StageNum", "FakeStageNum"});
  if (opt.stage >= 0) prefs.SetInt("StageNum", opt.stage);
}

engine::WindowSettings WindowSettingsFor(const AppOptions& opt) {
  engine::WindowSettings settings;
  // A screenshot needs pixels, not a screen: it may draw on the offscreen driver.
  settings.allowOffscreen = !opt.screenshot.empty();
  settings.vsync = !opt.unpaced;
  settings.iconPath = (opt.dataDir.empty() ? engine::AssetDatabase::DefaultRoot() : opt.dataDir) + "/icons/smashroom.png";
  return settings;
}

uint64_t FrameLimit(const AppOptions& opt) {
  if (opt.frames) return opt.frames;
  if (!opt.screenshotAfter.empty()) return 1;
  if (!opt.screenshot.empty()) return kScreenshotDefaultFrames;
  // A bot counting stages ends the run itself.
  if (opt.autoplay && opt.stages > 0) return 0;
  return opt.headless ? kHeadlessDefaultFrames : 0;
}

// Nothing runs while the player is away: no frame, no game time, no sound, no drawing.
void PauseUntilBack(engine::Engine& eng, engine::SdlInputSource& input) {
  engine::Audio& audio = eng.System<engine::Audio>();
  audio.SetPaused(true);
  while (input.paused() && !input.quitRequested()) input.WaitWhilePaused();
  audio.SetPaused(false);
  eng.ForgetTimeAway();
  if (input.quitRequested()) eng.RequestQuit();
}

// How long start-up took, up to the end of the first drawn frame; the monotonic clock's
// reading lets a launcher measure from the process's own start.
void LogFirstFrame(std::chrono::steady_clock::time_point started) {
  const auto now = std::chrono::steady_clock::now();
  engine::Log::Info("RUN: first frame drawn {:.1f} ms after start-up began (monotonic clock {:.6f} s)",
                    std::chrono::duration<double, std::milli>(now - started).count(),
                    std::chrono::duration<double>(now.time_since_epoch()).count());
}

}  // namespace

int RunApp(const AppOptions& opt) {
  const auto started = std::chrono::steady_clock::now();
  // The log file comes first so that it holds every line, start-up failures included.
  std::optional<engine::LogFile> logFile;
  if (!opt.logFile.empty()) {
    logFile.emplace(opt.logFile);
    if (!logFile->ok()) {
      engine::Log::Error("RUN: cannot write the log file {}: {}", opt.logFile, logFile->error());
      return 1;
    }
  }
  // The GL driver takes tens of milliseconds to load: it starts loading before the store opens.
  if (!opt.headless) engine::Window::Prepare();
  // The player's settings outlive the engine through which game code reaches them.
  std::unique_ptr<engine::Preferences> prefs = OpenPreferences(opt);
  if (prefs->refused()) return 1;
  ApplyProgressOptions(opt, *prefs);

  engine::EngineSettings settings;
  settings.headless = opt.headless;
  settings.seed = opt.seed;
  settings.unpaced = opt.unpaced;
  // Platform. The window outlives the engine: the renderer frees its GL objects while
  // the context still exists. Headless runs open no window, GL or sound device at all.
  std::unique_ptr<engine::Window> window;
  if (!opt.headless) {
    window = engine::Window::Open(WindowSettingsFor(opt));
    if (!window) return 1;
  }
  engine::Engine eng(settings);
  // Data root: --data, else the installed data, else the source tree's data/. Set before
  // anything asks for an asset, so every file comes from that one folder.
  if (!opt.dataDir.empty()) engine::Assets::SetRoot(opt.dataDir);
  std::unique_ptr<engine::InputSource> script;
  AutoPlayer* bot = nullptr;
  if (opt.autoplay) {
    // Seeded like the game, so one --seed repeats a bot's run frame for frame.
    auto player = std::make_unique<AutoPlayer>(AutoPlayer::Settings{eng.random().seed(), opt.stages, 90});
    bot = player.get();
    script = std::move(player);
  } else if (!opt.inputScript.empty()) {
    script = engine::ScriptedInput::FromFile(opt.inputScript);
  }
  engine::SdlInputSource* sdlInput = nullptr;
  if (window) {
    window->AttachTo(eng);
    eng.System<engine::Renderer>().AddOverlayStat("bodies", [] {
      engine::Physics::Counts c = engine::Physics::counts();
      return fmt::format("{} ({} awake), colliders {}", c.bodies, c.awakeBodies, c.colliders);
    });
    auto input = std::make_unique<engine::SdlInputSource>(std::move(script));
    sdlInput = input.get();
    sdlInput->SetPauseWhenAway(PausesWhenAway(opt));
    eng.SetInputSource(std::move(input));
    eng.System<engine::Audio>().OpenDevice();
    eng.System<engine::Haptics>().EnableController();
  } else {
    eng.SetInputSource(std::move(script));
  }
  eng.System<engine::TapSystem>();
  // End of platform set-up.

  // Game: its types, its settings store, its data, then the first scene, whose scripts
  // bring up the manager hub as they are created.
  RegisterGameTypes();
  eng.System<GamePreferences>().Attach(*prefs);
  // Without its first scene there is no game to play: the loader has said why.
  if (!engine::LoadScene(opt.scene)) {
    engine::Log::Error("RUN: cannot start without the first scene '{}' (data folder {})", opt.scene,
                       engine::Assets::root());
    return 1;
  }
  if (opt.autostart) StageAutoStart::Enable();
  // End of game set-up.

  uint64_t frames = 0;
  // Frames are counted from the cue's frame: the start, or the line --screenshot-after waits for.
  const LogCue cue(opt.screenshotAfter, frames);
  const uint64_t afterCue = FrameLimit(opt);
  auto limit = [&]() -> uint64_t {
    if (!cue.seen()) return kCueWaitFrames;
    return afterCue == 0 ? 0 : cue.frame() + (opt.screenshotAfter.empty() ? 0 : 1) + afterCue;
  };
  while (!eng.quitRequested() && (limit() == 0 || frames < limit())) {
    if (sdlInput && sdlInput->paused()) {
      PauseUntilBack(eng, *sdlInput);
      continue;
    }
    if (window && !opt.screenshot.empty() && cue.seen() && frames + 1 == limit())
      eng.System<engine::Renderer>().RequestScreenshot(opt.screenshot);
    eng.RunFrame();
    ++frames;
    if (window && frames == 1) LogFirstFrame(started);
  }
  std::string timing;
  if (window) {
    // Windowed frames are timed on the wall clock: what each frame cost, and how evenly
    // they came.
    const engine::FrameStats& work = eng.frameStats();
    const engine::FrameStats& interval = eng.intervalStats();
    timing = fmt::format("; frame time median {:.2f} ms, p95 {:.2f} ms; interval median {:.2f} ms, p95 {:.2f} ms",
                         work.Median(), work.Percentile(0.95), interval.Median(), interval.Percentile(0.95));
  }
  engine::Log::Info("RUN: {} frames, {} objects, {:.2f} game seconds (seed {}){}", frames, eng.world().objectCount(),
                    eng.time().time, eng.random().seed(), timing);
  if (!cue.seen()) {
    engine::Log::Error("RUN: no log line containing '{}' came in {} frames; no screenshot written", cue.text(), frames);
    return 1;
  }
  if (bot && bot->failed()) return 1;
  return 0;
}

}  // namespace smashroom
