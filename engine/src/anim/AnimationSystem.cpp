#include "anim/AnimationSystem.h"

#include "engine/Error.h"

namespace engine {

void AnimationSystem::OnAnimate(float dt) {
  // Bound properties may belong to other areas (a UI binder): one failing player must not
  // stop the others.
  animators_.ForEach([dt](Animator& a) { Guarded(&a, "animation step", [&] { a.Advance(dt); }); });
  clips_.ForEach([dt](ClipAnimation& c) { Guarded(&c, "animation step", [&] { c.Advance(dt); }); });
}

}  // namespace engine
