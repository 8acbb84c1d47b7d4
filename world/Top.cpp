#include "world/Top.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/MeshRenderer.h"
#include "engine/Tweens.h"
#include "framework/Managers.h"
#include "framework/ResourceManager.h"

void Top::Init() {
  // A top hidden when its stage ended comes back visible: its old fade must not run on.
  if (engine::Material* old = mat.Get()) engine::Tweens::Kill(old, false);
  isHide = false;
  auto* render = gameObject()->GetComponent<engine::MeshRenderer>();
  if (!render) {
    engine::Log::Error("Top: {} has no MeshRenderer to take the theme's material", gameObject()->name());
    return;
  }
  // A theme material missing from the storage has been reported; the piece keeps its own.
  if (engine::Material* theme = Managers::Resource().GetTopMaterial()) render->SetSharedMaterial(theme);
  mat = render->material();
}

void Top::SetHide(bool hide) {
  if (hide == isHide) return;
  isHide = hide;
  engine::Material* m = mat.Get();
  if (!m) return;  // no theme material to fade
  engine::Tweens::Kill(m, false);
  engine::Tweens::Fade(m, hide ? 0.0f : 1.0f, 0.5f).SetOwner(this);
}
