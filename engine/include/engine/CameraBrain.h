#pragma once
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Operations.h"
#include "engine/Ref.h"
#include "engine/VirtualCamera.h"

namespace engine {

/// How a blend's weight moves from 0 to 1 over its time.
enum class CameraBlendStyle { Cut, EaseInOut, EaseIn, EaseOut, HardIn, HardOut, Linear };

/// A blend for one pair of cameras (by object name; "*" matches any).
struct CameraBlendRule {
  std::string from = "*";
  std::string to = "*";
  CameraBlendStyle style = CameraBlendStyle::EaseInOut;
  float time = 2;
};

/// Sits on the main camera and shows the best live VirtualCamera: the highest priority,
/// on a tie the one whose priority was set (or that was enabled) most recently. On a
/// change it blends position, rotation and field of view from what it showed to the new
/// camera. Runs in the camera step after the late step, writing its object's transform
/// and its Camera's field of view.
class CameraBrain : public Component {
 public:
  CameraBlendStyle blendStyle = CameraBlendStyle::EaseInOut;
  float blendTime = 2;  // seconds
  /// The first rule matching a change overrides the default blend.
  std::vector<CameraBlendRule> customBlends;
  /// Raised in the camera step when the camera shown becomes another live camera, the
  /// first cut included, after the brain has written the new view: (incoming, outgoing).
  /// The outgoing one is null at the first cut, after a time with no live camera, or
  /// when it was destroyed. Each listener runs inside the error boundary.
  Event<VirtualCamera*, VirtualCamera*> onCameraActivated;
  /// The same moment for listeners given in data (data field "cameraActivated"); they
  /// run before the code-added ones.
  std::vector<PersistentCall> cameraActivated;

  /// The camera shown (or blended into); null when no camera is live.
  VirtualCamera* activeCamera() const { return active_.Get(); }
  bool isBlending() const { return blending_; }
  /// 0..1 through the running blend (eased); 1 when not blending.
  float blendWeight() const { return blending_ ? weight_ : 1.0f; }
  /// What the brain wrote last.
  const CameraState& output() const { return output_; }

  void OnEnable() override;
  void OnDisable() override;

  /// The camera step (called by the engine), after every VirtualCamera's UpdateState.
  void UpdateBrain(float dt);

 private:
  VirtualCamera* PickLive() const;
  void BeginBlend(VirtualCamera* from, VirtualCamera* to);
  void RaiseActivated(VirtualCamera* incoming, VirtualCamera* outgoing);

  Ref<VirtualCamera> active_;
  Ref<VirtualCamera> from_;  // the camera being left, while it is live
  CameraState fromState_;    // its last state, or the frozen mid-blend view
  CameraState output_;
  double elapsed_ = 0;  // summed frame times: float drifts short of the blend time
  float duration_ = 0;
  float weight_ = 1;
  CameraBlendStyle style_ = CameraBlendStyle::EaseInOut;
  bool blending_ = false;
  bool hasOutput_ = false;
  bool registered_ = false;
};

/// Weight of a blend style at linear progress t in 0..1.
float CameraBlendWeight(CameraBlendStyle style, float t);

}  // namespace engine
