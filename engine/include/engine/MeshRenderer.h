#pragma once
#include <memory>
#include <vector>

#include "engine/Component.h"
#include "engine/Material.h"
#include "engine/Ref.h"

namespace engine {

/// Draws its object's MeshFilter shape with a list of materials, one per sub-mesh. The
/// built-in shapes have one sub-mesh; further materials draw the whole shape again on top.
///
/// Shared materials are assets held by weak handle. Reading material() gives the renderer
/// a private copy of its slot first (unless the slot already shows the renderer's own
/// copy), so changing it never changes another renderer. The renderer owns its copies and
/// frees them when a slot is reassigned or the renderer goes.
class MeshRenderer final : public Component {
 public:
  bool castShadows = true;
  bool receiveShadows = true;

  /// What slot 0 shows (shared asset or own copy), without making a copy; null if none.
  Material* sharedMaterial() const { return sharedMaterialAt(0); }
  /// Assigns slot 0 (adding it when the list is empty); replaces an own copy there.
  void SetSharedMaterial(Material* material) { SetMaterialAt(0, material); }
  /// What every slot shows; empty handles where a material has gone.
  const std::vector<Ref<Material>>& sharedMaterials() const { return slots_; }
  void SetSharedMaterials(const std::vector<Material*>& materials);

  /// The renderer's own copy of slot 0, made on first read; null when the slot is empty.
  Material* material() { return OwnMaterialAt(0); }
  /// Same as SetSharedMaterial: the slot shows `material` itself until material() is read.
  void SetMaterial(Material* material) { SetMaterialAt(0, material); }
  /// Own copies of every slot, made where needed.
  std::vector<Material*> materials();

  Material* sharedMaterialAt(int slot) const;
  Material* OwnMaterialAt(int slot);
  void SetMaterialAt(int slot, Material* material);
  int materialCount() const { return static_cast<int>(slots_.size()); }
  /// True when the slot shows a copy this renderer made.
  bool HasOwnMaterial(int slot) const;

  /// The assets behind the slots: for an own copy, the material it was copied from. This is
  /// what data files and instantiated copies get, since a private copy is not an asset.
  std::vector<Ref<Material>> sourceMaterials() const;
  void SetSourceMaterials(const std::vector<Ref<Material>>& materials);

 private:
  struct OwnCopy {
    std::unique_ptr<Material> copy;
    Ref<Material> source;
  };
  const OwnCopy* FindCopy(const Material* m) const;
  void ReleaseUnusedCopies();

  std::vector<Ref<Material>> slots_;
  std::vector<OwnCopy> ownCopies_;
};

}  // namespace engine
