#pragma once
#include "engine/Component.h"

/// On an effect's root: once its particles have stopped (the effect reports its stop), the
/// effect goes back to its pool, or is destroyed when it is not pooled.
class ParticleController : public engine::Component {
 public:
  void OnParticleSystemStopped() override;
};
