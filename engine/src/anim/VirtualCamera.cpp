/*
 * Works out where a virtual camera stands and looks, and leaves the result in state_. Each update
 * follows the target, aims, copies the pose and then adds noise to the copy. While enabled, the
 * camera is listed in the rig system, whose stamps record which camera was raised last.
 */
#include "engine/VirtualCamera.h"

#include "anim/CameraRigSystem.h"
#include "engine/AnimationLibrary.h"
#include "engine/Log.h"

namespace engine {

// Even setting the same priority again takes a new stamp.
void VirtualCamera::SetPriority(int priority) {
  priority_ = priority;
  if (Engine* e = Engine::Current()) prioritySetAt_ = e->System<CameraRigSystem>().NextStamp();
}

void VirtualCamera::UpdateState(float dt) {
  Transform* t = transform();
  // The base pose goes onto the camera's own transform; the noise never does, so it
  // cannot build up from frame to frame.
  if (GameObject* target = follow.Get()) t->SetPosition(target->transform()->position() + followOffset);
  // Aiming comes after the move, since the direction depends on the new position.
  if (GameObject* target = lookAt.Get()) t->LookAt(target->transform()->position());
  state_.position = t->position();
  state_.rotation = t->rotation();
  state_.fieldOfView = fieldOfView;
  if (noiseProfile.empty()) return;
  const NoiseProfile* profile = AnimationLibrary::Current().Noise(noiseProfile);
  if (!profile) {
    // Warns once per missing name instead of every frame.
    if (reportedNoise_ != noiseProfile) {
      reportedNoise_ = noiseProfile;
      Log::Warning("ANIM: {} (VirtualCamera): noiseProfile '{}' not found; no noise", gameObject()->name(),
                   noiseProfile);
    }
    return;
  }
  // Accumulating scaled time lets frequencyGain change without a jump in the noise.
  noiseTime_ += static_cast<double>(dt) * frequencyGain;
  if (amplitudeGain == 0) return;
  Vec3 offset, degrees;
  profile->Evaluate(noiseTime_, offset, degrees);
  // Uses the rotation before noise, so the offset follows the camera's steady axes.
  state_.position += state_.rotation * (offset * amplitudeGain);
  state_.rotation = state_.rotation * QuatFromEuler(degrees * amplitudeGain);
}

void VirtualCamera::PreloadAssets() {
  if (Engine::Current()) AnimationLibrary::Current().Noise(noiseProfile);
}

void VirtualCamera::OnEnable() {
  auto& rig = Engine::Current()->System<CameraRigSystem>();
  // A camera coming live counts as the newest among equals.
  prioritySetAt_ = rig.NextStamp();
  if (!registered_) {
    rig.cameras().Add(this);
    registered_ = true;
  }
  // Fills state_ at once, without advancing the noise.
  UpdateState(0);
}

void VirtualCamera::OnDisable() {
  if (!registered_) return;
  registered_ = false;
  if (Engine* e = Engine::Current())
    if (auto* s = e->FindSystem<CameraRigSystem>()) s->cameras().Remove(this);
}

}  // namespace engine
