#include <memory>

#include "app/AppOptions.h"
#include "engine/Engine.h"
#include "engine/Log.h"

namespace smashroom {

int RunApp(const AppOptions& opt) {
  engine::EngineSettings settings;
  settings.headless = opt.headless;
  settings.seed = opt.seed;
  engine::Engine eng(settings);
  if (!opt.inputScript.empty()) eng.SetInputSource(engine::ScriptedInput::FromFile(opt.inputScript));

  uint64_t frames = 0;
  while (!eng.quitRequested() && (opt.frames == 0 || frames < opt.frames)) {
    eng.RunFrame();
    ++frames;
    if (opt.headless && opt.frames == 0 && frames >= 60 * 60) break;  // a headless run never hangs forever
  }
  engine::Log::Info("RUN: {} frames, {} objects, {:.2f} game seconds (seed {})", frames,
                    eng.world().objectCount(), eng.time().time, eng.random().seed());
  return 0;
}

}  // namespace smashroom
