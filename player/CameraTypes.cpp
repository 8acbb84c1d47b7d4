// Data names of the camera rig's types.
#include "engine/Registry.h"
#include "game/GameLibrary.h"
#include "player/CamShake.h"
#include "player/CameraController.h"

namespace smashroom {

void RegisterCameraTypes(engine::Registry& r) {
  r.Record<CamShake>("CamShake")
      .Field("time", &CamShake::time)
      .Field("power", &CamShake::power)
      .Field("frequncy", &CamShake::frequncy);
  // The three operations no code calls are there for animations and the brain's
  // live-camera notification to call.
  r.Component<CameraController>("CameraController")
      .Field("brain", &CameraController::brain)
      .Field("openingCam", &CameraController::openingCam)
      .Field("playerCam", &CameraController::playerCam)
      .Field("endingCam", &CameraController::endingCam)
      .Operation("SetZoomIn", &CameraController::SetZoomIn)
      .Operation("ChangeEndingCam", &CameraController::ChangeEndingCam)
      .Operation("CameraActivatedEvent", &CameraController::CameraActivatedEvent);
}

}  // namespace smashroom
