/*
 * Moves one channel of a transform from its captured start to its end value. `Capture` must run
 * before `Apply`; both resolve the object by id again and return false when it is gone, which
 * tells the caller that nothing was written.
 */
#include "tween/TransformDriver.h"

#include "engine/GameObject.h"

namespace engine {

Transform* TransformDriver::Resolve() const {
  auto* o = static_cast<GameObject*>(Object::Resolve(object_));
  return o ? o->transform() : nullptr;
}

Vec3 TransformDriver::Read(const Transform& t) const {
  switch (channel_) {
    case Channel::Position: return t.position();
    case Channel::LocalPosition: return t.localPosition();
    case Channel::LocalScale: return t.localScale();
  }
  return {};
}

void TransformDriver::Write(Transform& t, const Vec3& v) const {
  switch (channel_) {
    case Channel::Position: t.SetPosition(v); break;
    case Channel::LocalPosition: t.SetLocalPosition(v); break;
    case Channel::LocalScale: t.SetLocalScale(v); break;
  }
}

bool TransformDriver::Capture(bool relative) {
  Transform* t = Resolve();
  if (!t) return false;
  start_ = Read(*t);
  if (relative) end_ += start_;
  return true;
}

bool TransformDriver::Apply(float progress) {
  Transform* t = Resolve();
  if (!t) return false;
  Vec3 value = start_ + (end_ - start_) * progress;
  // Bit i stands for axis i: with mask 0b001 only x is tweened, while y and z are read back now,
  // so changes made elsewhere during the tween survive.
  if (axes_ != kAllAxes) {
    Vec3 current = Read(*t);
    for (int i = 0; i < 3; ++i)
      if (!(axes_ & (1u << i))) value[i] = current[i];
  }
  Write(*t, value);
  return true;
}

}  // namespace engine
