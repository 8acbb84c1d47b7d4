#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/AnimationClip.h"
#include "engine/PropertyBinder.h"
#include "engine/Ref.h"

namespace engine {

class Component;
class GameObject;

/// Plays one clip on an object tree for an Animator or a ClipAnimation: the clip's time,
/// the events it crosses, the pose it writes, and a blend from the pose it found.
class ClipPlayback {
 public:
  /// Starts `clip` at `startTime` seconds. A fade of fadeSeconds > 0 blends from the
  /// current values of the clip's properties.
  void Start(Component& owner, AnimationClip* clip, bool loop, double startTime, float fadeSeconds);
  /// Nothing plays; the pose stays as it is.
  void Stop();

  /// Advances by dt seconds (the clip by dt x speed), writes the pose, then runs the
  /// events crossed. Each event fires once, in time order, also when several lie in one
  /// step, and one at the very end of the clip fires as the clip reaches its end.
  void Step(Component& owner, float dt, float speed);

  bool active() const { return clip_.Get() != nullptr; }
  AnimationClip* clip() const { return clip_.Get(); }
  bool loop() const { return loop_; }
  /// A clip played once has reached its end (its pose stays).
  bool ended() const { return ended_; }
  bool fading() const { return fadeDuration_ > 0 && fadeElapsed_ + kTimeEpsilon < fadeDuration_; }
  /// Clip seconds since the start, not wrapped.
  double time() const { return time_; }
  float length() const;
  /// Bumped by every Start and Stop, so an event handler that restarts playback ends the
  /// walk over the events of the old pass.
  uint64_t generation() const { return generation_; }

 private:
  struct Binding {
    std::unique_ptr<AnimatedProperty> property;
    AnimValueType type = AnimValueType::Float;
  };
  struct ClipBindings {
    ObjectId clip;
    std::vector<Binding> bindings;  // one per track; empty property when unbound
  };

  int Bind(Component& owner, const AnimationClip& clip);
  void WritePose(const AnimationClip& clip, double time, float weight);
  void CollectEvents(const AnimationClip& clip, double from, double to, bool reachedEnd);
  void FireEvents(Component& owner, const AnimationClip& clip);
  /// The speed held within 0..kMaxSpeed; the first speed beyond it is logged once.
  float ClampSpeed(Component& owner, const AnimationClip& clip, float speed);

  Ref<AnimationClip> clip_;
  int bound_ = -1;  // index into cache_ of clip_'s bindings
  std::vector<ClipBindings> cache_;
  std::vector<Vec4> fadeFrom_;
  std::vector<char> fadeFromValid_;
  std::vector<int> crossed_;  // event indices of one step, reused
  std::vector<std::string> reportedEvents_;  // event problems already reported
  double time_ = 0;
  static constexpr double kTimeEpsilon = 1e-6;
  double fadeDuration_ = 0;
  double fadeElapsed_ = 0;  // summed frame times: float drifts short of the fade
  uint64_t generation_ = 0;
  bool loop_ = false;
  bool ended_ = false;
  bool settled_ = false;  // the final pose of a clip played once has been written
  bool speedReported_ = false;
};

/// Sampled value of a track at clip time t (keys at the ends hold), converted for its
/// property type: Euler keys of a rotation become a quaternion.
Vec4 SampleTrack(const AnimationTrack& track, AnimValueType type, float t);
/// a..b at weight w for a property type (rotations by slerp, flags switch halfway).
Vec4 BlendValue(AnimValueType type, const Vec4& a, const Vec4& b, float w);

}  // namespace engine
