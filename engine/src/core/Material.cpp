/*
 * Looks up float properties with a caller's fallback and copies materials.
 */
#include "engine/Material.h"

namespace engine {

float Material::GetFloat(const std::string& property, float fallback) const {
  auto it = floats_.find(property);
  return it == floats_.end() ? fallback : it->second;
}

std::unique_ptr<Material> Material::Clone() const {
  // The suffix is added each time, so a clone of a clone carries it twice.
  auto m = std::make_unique<Material>(name_ + " (Instance)");
  m->shader_ = shader_;
  m->color_ = color_;
  m->mainTexture_ = mainTexture_;
  m->floats_ = floats_;
  return m;
}

}  // namespace engine
