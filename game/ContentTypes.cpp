// Data names of the sound hooks that scenes, templates and clip events use.
#include "engine/Registry.h"
#include "game/GameLibrary.h"
#include "game/SoundCue.h"
#include "game/StageSounds.h"

namespace smashroom {

void RegisterContentTypes(engine::Registry& r) {
  r.Component<SoundCue>("SoundCue").Operation("PlaySound", &SoundCue::PlaySound);
  r.Component<StageSounds>("StageSounds")
      .Field("music", &StageSounds::music)
      .Field("breakSound", &StageSounds::breakSound);
}

}  // namespace smashroom
