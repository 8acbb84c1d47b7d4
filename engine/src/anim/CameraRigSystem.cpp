#include "anim/CameraRigSystem.h"

#include "engine/Error.h"

namespace engine {

void CameraRigSystem::OnCameras() {
  float dt = Engine::Current()->time().deltaTime;
  // Targets have had their late step; cameras first, so the brain blends this frame's shots.
  cameras_.ForEach([dt](VirtualCamera& c) { Guarded(&c, "camera step", [&] { c.UpdateState(dt); }); });
  brains_.ForEach([dt](CameraBrain& b) { Guarded(&b, "camera step", [&] { b.UpdateBrain(dt); }); });
}

}  // namespace engine
