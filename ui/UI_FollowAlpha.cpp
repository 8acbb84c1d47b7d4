/*
 * Recomputes a graphic's alpha in every late update from its own starting alpha and an image above
 * it.
 */
#include "ui/UI_FollowAlpha.h"

#include "engine/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"

namespace {
// The search starts at the parent, so the object's own Image is not taken as its source.
engine::Image* SourceOf(engine::GameObject* go) {
  engine::GameObject* parent = go->parent();
  return parent ? parent->GetComponentInParent<engine::Image>() : nullptr;
}
}  // namespace

void UI_FollowAlpha::Awake() {
  // Read once, because LateUpdate overwrites color.a. Multiplying the live value would compound:
  // 0.8 under 0.5 would give 0.4, then 0.2.
  if (auto* graphic = gameObject()->GetComponent<engine::Graphic>()) _baseAlpha = graphic->color.a;
  LateUpdate();
}

void UI_FollowAlpha::LateUpdate() {
  auto* graphic = gameObject()->GetComponent<engine::Graphic>();
  engine::Image* source = SourceOf(gameObject());
  if (graphic && source) graphic->color.a = _baseAlpha * source->color.a;
}
