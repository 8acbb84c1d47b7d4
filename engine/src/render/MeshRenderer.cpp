#include "engine/MeshRenderer.h"

#include <algorithm>

namespace engine {

Material* MeshRenderer::sharedMaterialAt(int slot) const {
  if (slot < 0 || slot >= materialCount()) return nullptr;
  return slots_[slot].Get();
}

bool MeshRenderer::HasOwnMaterial(int slot) const {
  Material* m = sharedMaterialAt(slot);
  return m && std::any_of(ownCopies_.begin(), ownCopies_.end(), [&](const auto& c) { return c.get() == m; });
}

Material* MeshRenderer::OwnMaterialAt(int slot) {
  Material* current = sharedMaterialAt(slot);
  if (!current) return nullptr;
  if (HasOwnMaterial(slot)) return current;
  ownCopies_.push_back(current->Clone());
  slots_[slot] = ownCopies_.back().get();
  ReleaseUnusedCopies();
  return slots_[slot].Get();
}

void MeshRenderer::SetMaterialAt(int slot, Material* material) {
  if (slot < 0) return;
  if (slot >= materialCount()) slots_.resize(slot + 1);
  slots_[slot] = material;
  ReleaseUnusedCopies();
}

void MeshRenderer::SetSharedMaterials(const std::vector<Material*>& materials) {
  slots_.assign(materials.begin(), materials.end());
  ReleaseUnusedCopies();
}

std::vector<Material*> MeshRenderer::materials() {
  std::vector<Material*> out;
  for (int i = 0; i < materialCount(); ++i) out.push_back(OwnMaterialAt(i));
  return out;
}

// A copy lives as long as some slot of this renderer shows it; assigning over the last
// such slot frees it, so handles to it (a running tween's target) read empty afterwards.
void MeshRenderer::ReleaseUnusedCopies() {
  std::erase_if(ownCopies_, [&](const std::unique_ptr<Material>& copy) {
    return std::none_of(slots_.begin(), slots_.end(), [&](const Ref<Material>& s) { return s.Get() == copy.get(); });
  });
}

}  // namespace engine
