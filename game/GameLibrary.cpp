// The game library; its parts join as they land.
#include "game/GameLibrary.h"

#include "engine/Registry.h"
#include "framework/FrameworkTypes.h"
#include "game/OpeningSequence.h"
#include "game/Exit.h"
#include "game/StageDataObject.h"

namespace smashroom {

void RegisterGameTypes() {
  static const bool kDone = [] {
    engine::RegisterEngineTypes();
    engine::Registry& r = engine::Registry::Instance();
    RegisterFrameworkTypes(r);
    RegisterGameFlowTypes(r);
    RegisterPlayerTypes(r);
    RegisterCameraTypes(r);
    RegisterEnemyTypes(r);
    // After the camera's types: breakables carry its CamShake.
    RegisterSmashTypes(r);
    RegisterUiTypes(r);
    RegisterTrapDoorTypes(r);
    RegisterContentTypes(r);
    return true;
  }();
  (void)kDone;
}

void RegisterGameFlowTypes(engine::Registry& r) {
  StageDataObject::Register(r);
  // The opening's clip calls the two operations.
  r.Component<OpeningSequence>("OpeningSequence")
      .Field("targetCount", &OpeningSequence::targetCount)
      .Operation("ShowPlayerBalloon", &OpeningSequence::ShowPlayerBalloon)
      .Operation("OpeningEnd", &OpeningSequence::OpeningEnd);
  Exit::Register(r);
}

}  // namespace smashroom
