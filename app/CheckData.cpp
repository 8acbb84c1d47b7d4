#include <cstdio>

#include "app/AppOptions.h"
#include "engine/Assets.h"
#include "engine/Engine.h"
#include "game/DataChecker.h"
#include "game/GameLibrary.h"

namespace smashroom {

int CheckData(const AppOptions& opt) {
  engine::EngineSettings settings;
  settings.headless = true;
  engine::Engine eng(settings);
  if (!opt.dataDir.empty()) engine::Assets::SetRoot(opt.dataDir);
  RegisterGameTypes();
  DataChecker checker;
  const std::vector<std::string> problems = checker.Run();
  // Problems on standard output, one a line, so a script can count and match them; the
  // engine's own lines about unreadable files go to the log as always.
  for (const std::string& line : problems) std::printf("check-data: %s\n", line.c_str());
  if (problems.empty())
    std::printf("check-data: ok: %d stages, %d templates placed or played (data folder %s)\n",
                checker.stagesChecked(), checker.templatesChecked(), engine::Assets::root().c_str());
  std::fflush(stdout);
  return problems.empty() ? 0 : 1;
}

}  // namespace smashroom
