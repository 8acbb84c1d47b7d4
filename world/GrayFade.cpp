#include "world/GrayFade.h"

#include "engine/Log.h"
#include "engine/Material.h"
#include "engine/Tweens.h"
#include "framework/Managers.h"
#include "framework/ResourceManager.h"

namespace {
constexpr float kFadeDelay = 1.5f;
constexpr float kFadeTime = 0.5f;
}  // namespace

void GrayFade::Start(engine::MeshRenderer* render, engine::Material* look,
                     engine::Ref<engine::Material>* brokenMaterial, const engine::Object* owner) {
  engine::Material* fade = Managers::Resource().PullFadeMaterial();
  if (!fade) return;  // the storage has reported the missing "FadeMaterial"; the look stays
  if (look) {
    fade->SetMainTexture(look->mainTexture());
    fade->SetColor(look->color());
  }
  // Taken before the renderer lets go of `look`, which may be its own copy.
  engine::Ref<engine::Material> lookRef(look);
  render->SetMaterial(fade);
  engine::Ref<engine::MeshRenderer> renderRef(render);
  engine::Ref<engine::Material> fadeRef(fade);
  // The completion keeps the renderer and the fade material it took, not the component's
  // current state: a later fade of the same renderer has its own.
  engine::Tweens::Float(render->material(), "_Fadeness", 0.0f, kFadeTime)
      .SetDelay(kFadeDelay)
      .SetOwner(owner)
      .OnComplete([renderRef, fadeRef, lookRef, brokenMaterial]() {
        if (!*brokenMaterial) *brokenMaterial = Managers::Resource().Load<engine::Material>("BrokenMaterial");
        // Without a broken material (reported once by the storage) the piece keeps its look.
        engine::Material* shown = *brokenMaterial ? brokenMaterial->Get() : lookRef.Get();
        if (engine::MeshRenderer* r = renderRef.Get()) r->SetMaterial(shown);
        if (engine::Material* f = fadeRef.Get()) {
          f->SetFloat("_Fadeness", 1.0f);
          Managers::Resource().PushMateiral(f);
        }
      });
}

void GrayFade::Complete(engine::MeshRenderer* render) {
  // Only the renderer's own copy is ever faded; reading material() would make a new one.
  if (render->materialCount() > 0 && render->HasOwnMaterial(0))
    engine::Tweens::Kill(render->sharedMaterial(), true);
}
