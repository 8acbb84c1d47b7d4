#pragma once
#include "anim/LiveList.h"
#include "engine/Engine.h"
#include "engine/ParticleSystem.h"

namespace engine {

/// Simulates every enabled particle effect, last in the animation step: after animators
/// (which may start effects from clip events) and tweens.
class ParticleUpdateSystem : public EngineSystem {
 public:
  static constexpr int kOrder = 200;
  int order() const override { return kOrder; }
  void OnAnimate(float dt) override;

  LiveList<ParticleSystem>& effects() { return effects_; }

 private:
  LiveList<ParticleSystem> effects_;
};

}  // namespace engine
