/*
 * Steps each enabled effect once per animation update.
 */
#include "anim/ParticleUpdateSystem.h"

namespace engine {

void ParticleUpdateSystem::OnAnimate(float dt) {
  effects_.ForEach([dt](ParticleSystem& p) { p.Simulate(dt); });
}

}  // namespace engine
