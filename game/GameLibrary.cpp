// The game library; its parts join as they land.
#include "game/GameLibrary.h"

#include "engine/Registry.h"

namespace smashroom {

void RegisterGameTypes() {
  static const bool kDone = [] {
    engine::RegisterEngineTypes();
    engine::Registry& r = engine::Registry::Instance();
    RegisterFrameworkTypes(r);
    return true;
  }();
  (void)kDone;
}

}  // namespace smashroom
