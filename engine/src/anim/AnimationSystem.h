#pragma once
#include "anim/LiveList.h"
#include "engine/Animator.h"
#include "engine/ClipAnimation.h"
#include "engine/Engine.h"

namespace engine {

/// Steps every enabled Animator, then every enabled ClipAnimation, first in the animation
/// step of the frame (before tweens and particles).
class AnimationSystem : public EngineSystem {
 public:
  static constexpr int kOrder = -200;
  int order() const override { return kOrder; }
  void OnAnimate(float dt) override;

  LiveList<Animator>& animators() { return animators_; }
  LiveList<ClipAnimation>& clips() { return clips_; }

 private:
  LiveList<Animator> animators_;
  LiveList<ClipAnimation> clips_;
};

}  // namespace engine
