/*
 * Manages a renderer's material slots and the private copies made from them. OwnMaterialAt clones
 * a shared material on first request and puts the clone in the slot, while ownCopies_ owns it
 * together with a reference to its source. sourceMaterials uses that pair to report the source in
 * place of the clone. Methods that change slots finish by dropping the clones no slot shows.
 */
#include "engine/MeshRenderer.h"

#include <algorithm>

namespace engine {

Material* MeshRenderer::sharedMaterialAt(int slot) const {
  if (slot < 0 || slot >= materialCount()) return nullptr;
  return slots_[slot].Get();
}

const MeshRenderer::OwnCopy* MeshRenderer::FindCopy(const Material* m) const {
  if (!m) return nullptr;
  for (const OwnCopy& c : ownCopies_)
    if (c.copy.get() == m) return &c;
  return nullptr;
}

bool MeshRenderer::HasOwnMaterial(int slot) const { return FindCopy(sharedMaterialAt(slot)) != nullptr; }

Material* MeshRenderer::OwnMaterialAt(int slot) {
  Material* current = sharedMaterialAt(slot);
  if (!current) return nullptr;
  if (HasOwnMaterial(slot)) return current;
  ownCopies_.push_back({current->Clone(), Ref<Material>(current)});
  // The slot must show the new copy before the release below, which would otherwise free it at
  // once.
  slots_[slot] = ownCopies_.back().copy.get();
  ReleaseUnusedCopies();
  return slots_[slot].Get();
}

void MeshRenderer::SetMaterialAt(int slot, Material* material) {
  if (slot < 0) return;
  // Assigning past the end grows the list: with one slot, setting slot 3 leaves four, with 1 and 2
  // default-constructed.
  if (slot >= materialCount()) slots_.resize(slot + 1);
  slots_[slot] = material;
  ReleaseUnusedCopies();
}

void MeshRenderer::SetSharedMaterials(const std::vector<Material*>& materials) {
  slots_.assign(materials.begin(), materials.end());
  ReleaseUnusedCopies();
}

std::vector<Ref<Material>> MeshRenderer::sourceMaterials() const {
  std::vector<Ref<Material>> out;
  for (const Ref<Material>& s : slots_) {
    const OwnCopy* c = FindCopy(s.Get());
    out.push_back(c ? c->source : s);
  }
  return out;
}

void MeshRenderer::SetSourceMaterials(const std::vector<Ref<Material>>& materials) {
  slots_ = materials;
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
  std::erase_if(ownCopies_, [&](const OwnCopy& c) {
    return std::none_of(slots_.begin(), slots_.end(), [&](const Ref<Material>& s) { return s.Get() == c.copy.get(); });
  });
}

}  // namespace engine
