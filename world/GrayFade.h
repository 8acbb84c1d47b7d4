#pragma once
#include "engine/MeshRenderer.h"
#include "engine/Ref.h"

namespace engine {
class Material;
}

/// The gray-out of whatever flies off a broken object: the renderer shows a fade material
/// carrying `look`'s colour and texture for 1.5 s, fades over 0.5 s, then shows the broken
/// material ("BrokenMaterial" unless one is given); the fade material then goes back to the
/// resource manager's queue with "_Fadeness" 1.
class GrayFade {
 public:
  /// Starts the fade on `render`. `brokenMaterial` is filled in at the first completion.
  static void Start(engine::MeshRenderer* render, engine::Material* look,
                    engine::Ref<engine::Material>* brokenMaterial, const engine::Object* owner);
  /// Ends a fade still running on `render` at once, completion included.
  static void Complete(engine::MeshRenderer* render);
};
