#pragma once
#include <string>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Ref.h"

namespace engine {

/// Where a virtual camera wants the real camera to be this frame.
struct CameraState {
  Vec3 position{0, 0, 0};
  Quat rotation{1, 0, 0, 0};
  float fieldOfView = 60;
};

/// A camera shot the CameraBrain on the main camera may show: the highest priority wins.
/// It follows a target at a world offset, looks at a target, and adds a smooth noise (a
/// shake) scaled by two gains. Without a follow target it stays where its own transform
/// is; without a look-at target it keeps its own rotation.
class VirtualCamera : public Component {
 public:
  Ref<GameObject> follow;
  Vec3 followOffset{0, 0, 0};  // world axes
  Ref<GameObject> lookAt;
  float fieldOfView = 60;  // vertical, degrees
  /// Noise profile name: "" for none, "Default" for the built-in hand-held shake, or an
  /// asset data/anim/<name>.json.
  std::string noiseProfile;
  float amplitudeGain = 1;  // 0 = still
  float frequencyGain = 1;  // 0 = the noise holds where it is

  int priority() const { return priority_; }
  /// Setting the priority (even to the same value) makes this camera the newest among equals.
  void SetPriority(int priority);
  /// When the priority was last set or the camera enabled; larger is more recent.
  uint64_t prioritySetAt() const { return prioritySetAt_; }

  /// This frame's state, computed in the camera step before the brain reads it.
  const CameraState& state() const { return state_; }

  void OnEnable() override;
  void PreloadAssets() override;
  void OnDisable() override;

  /// The camera step (called by the engine).
  void UpdateState(float dt);

 private:
  CameraState state_;
  double noiseTime_ = 0;
  std::string reportedNoise_;  // a missing profile already logged
  int priority_ = 10;
  uint64_t prioritySetAt_ = 0;
  bool registered_ = false;
};

}  // namespace engine
