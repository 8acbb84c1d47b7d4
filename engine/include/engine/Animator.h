#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"

namespace engine {

class AnimatorController;
struct AnimatorState;
class ClipPlayback;

/// Plays the states of an AnimatorController on its object and descendants. Play and
/// CrossFade are requests applied in the animation step of the frame (the later request
/// of a frame wins); playing a missing state logs one warning naming it and changes
/// nothing. While enabled, the default state plays when nothing else was asked for.
class Animator : public Component {
 public:
  Animator();
  ~Animator() override;

  /// Controller asset name (data/anim/<name>.json or one added to the AnimationLibrary).
  std::string controller;
  /// Multiplies every state's speed.
  float speed = 1;

  /// Switches to `state` without blending. Asking for the state that already plays, with
  /// no fade under way, leaves it playing where it is.
  void Play(std::string_view state);
  /// Switches to `state` starting at a normalized time (0 = its start), even if it plays.
  void Play(std::string_view state, float normalizedTime);
  /// Blends from the current pose into `state` over normalizedDuration x the length of the
  /// state being left (of `state` when none plays). Restarts `state` if it already plays;
  /// ignored while a fade into `state` is under way.
  void CrossFade(std::string_view state, float normalizedDuration);

  void SetFloat(std::string_view name, float value);
  float GetFloat(std::string_view name) const;
  void SetBool(std::string_view name, bool value);
  bool GetBool(std::string_view name) const;

  bool HasState(std::string_view state);
  /// The state playing (a variant's name when one was picked); empty before the first step.
  const std::string& currentState() const { return currentName_; }
  /// The state the game asked for last (before variants).
  const std::string& requestedState() const { return baseName_; }
  bool IsInState(std::string_view state) const { return currentName_ == state; }
  bool isInTransition() const;
  /// Seconds into the current state, scaled by speed, and the same over the clip length.
  float stateTime() const;
  float normalizedTime() const;
  AnimatorController* controllerAsset();

  void OnEnable() override;
  void PreloadAssets() override;
  void OnDisable() override;

  /// The animation step (called by the engine).
  void Advance(float dt);

 private:
  struct Request {
    std::string state;
    float fade = 0;
    float normalizedTime = -1;  // < 0: keep a playing state playing
    bool restart = false;
  };
  void Enqueue(std::string_view state, float fade, float normalizedTime, bool restart);
  void Apply(const Request& request);
  void FollowVariants();
  const AnimatorState* PickVariant(const AnimatorState* base) const;
  void Enter(const AnimatorState* state, float fade, float normalizedTime);
  float StateSpeed(const AnimatorState& s) const;
  float CurrentLength() const;
  bool WarnMissing(std::string_view state);

  std::map<std::string, float, std::less<>> floats_;
  std::map<std::string, bool, std::less<>> bools_;
  std::vector<std::string> warned_;
  std::optional<Request> pending_;
  std::unique_ptr<ClipPlayback> playback_;
  Ref<AnimatorController> controllerRef_;
  std::string loadedController_;
  std::string baseName_;     // the state asked for
  std::string currentName_;  // the state playing
  bool registered_ = false;
};

}  // namespace engine
