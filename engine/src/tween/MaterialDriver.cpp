/*
 * Tweens one float of a material, looked up by id on each call. `Capture` must come before
 * `Apply`, which blends from the captured start; both return false when the material is gone.
 */
#include "tween/MaterialDriver.h"

#include "engine/Log.h"
#include "engine/Material.h"

namespace engine {

Material* MaterialDriver::Resolve() const { return static_cast<Material*>(Object::Resolve(material_)); }

bool MaterialDriver::Capture(bool relative) {
  Material* m = Resolve();
  if (!m) return false;
  if (property_.empty()) {
    start_ = m->color().a;
  } else {
    if (!m->HasFloat(property_))
      Log::Warning("TWEEN: material '{}' has no float '{}'; tweening it from 0", m->name(), property_);
    start_ = m->GetFloat(property_, 0.0f);
  }
  // Turns an offset into an absolute end, so a second relative capture would add again.
  if (relative) end_ += start_;
  return true;
}

bool MaterialDriver::Apply(float t) {
  Material* m = Resolve();
  if (!m) return false;
  float value = start_ + (end_ - start_) * t;
  if (property_.empty()) {
    Color c = m->color();
    c.a = value;
    m->SetColor(c);
  } else {
    m->SetFloat(property_, value);
  }
  return true;
}

}  // namespace engine
