#include <fmt/format.h>

#include <memory>

#include "app/AppOptions.h"
#include "engine/Assets.h"
#include "engine/Audio.h"
#include "engine/Engine.h"
#include "engine/Haptics.h"
#include "engine/Log.h"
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

int RunApp(const AppOptions& opt) {
  engine::EngineSettings settings;
  settings.headless = opt.headless;
  settings.seed = opt.seed;
  settings.unpaced = opt.unpaced;
  // Platform. The window outlives the engine: the renderer frees its GL objects while
  // the context still exists. Headless runs open no window, GL or sound device at all.
  std::unique_ptr<engine::Window> window;
  if (!opt.headless) {
    engine::WindowSettings windowSettings;
    windowSettings.vsync = !opt.unpaced;
    window = engine::Window::Open(windowSettings);
    if (!window) return 1;
  }
  // The player's settings outlive the engine through which game code reaches them.
  engine::Preferences prefs(opt.prefsPath.empty() ? engine::Preferences::DefaultPath() : opt.prefsPath);
  if (opt.resetProgress) {
    prefs.DeleteKey("StageNum");
    prefs.DeleteKey("FakeStageNum");
  }
  if (opt.stage >= 0) prefs.SetInt("StageNum", opt.stage);
  engine::Engine eng(settings);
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
  if (window) {
    window->AttachTo(eng);
    eng.System<engine::Renderer>().AddOverlayStat("bodies", [] {
      engine::Physics::Counts c = engine::Physics::counts();
      return fmt::format("{} ({} awake), colliders {}", c.bodies, c.awakeBodies, c.colliders);
    });
    eng.SetInputSource(std::make_unique<engine::SdlInputSource>(std::move(script)));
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
  eng.System<GamePreferences>().Attach(prefs);
  // Data root: --data, else data/ beside the executable, else the source tree's data/.
  if (!opt.dataDir.empty()) engine::Assets::SetRoot(opt.dataDir);
  // A missing first scene is logged once and the run goes on with an empty scene.
  engine::LoadScene(opt.scene);
  if (opt.autostart) StageAutoStart::Enable();
  // End of game set-up.

  uint64_t frameLimit = opt.frames;
  if (!opt.screenshot.empty()) {
    if (!window) engine::Log::Error("RUN: --screenshot needs a window; a headless run draws nothing");
    if (frameLimit == 0) frameLimit = 120;
  }
  uint64_t frames = 0;
  while (!eng.quitRequested() && (frameLimit == 0 || frames < frameLimit)) {
    if (window && !opt.screenshot.empty() && frames + 1 == frameLimit)
      eng.System<engine::Renderer>().RequestScreenshot(opt.screenshot);
    eng.RunFrame();
    ++frames;
    // A headless run never hangs forever, unless a bot counting stages ends it.
    if (opt.headless && frameLimit == 0 && !(bot && opt.stages > 0) && frames >= 60 * 60) break;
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
  if (bot && bot->failed()) return 1;
  return 0;
}

}  // namespace smashroom
