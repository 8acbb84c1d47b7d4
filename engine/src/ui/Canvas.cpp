/*
 * Finds the canvas that governs an object, works out the canvas scale, and registers the canvas
 * with UiSystem while it is enabled. Awake and OnEnable also store the canvas in canvas_ of the
 * object's RectTransform, where the layout pass picks it up.
 */
#include "engine/ui/Canvas.h"

#include <cmath>

#include "engine/GameObject.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace engine {

Canvas* Canvas::rootCanvas() const {
  Canvas* root = const_cast<Canvas*>(this);
  // The walk goes on to the top of the tree, so the outermost canvas wins; Of stops at the nearest
  // instead.
  for (GameObject* p = gameObject()->parent(); p; p = p->parent())
    if (Canvas* c = p->GetComponent<Canvas>()) root = c;
  return root;
}

float Canvas::scaleFactor() const {
  if (renderMode != RenderMode::ScreenSpaceOverlay) return 1.0f;
  CanvasScaler* scaler = gameObject()->GetComponent<CanvasScaler>();
  if (!scaler || !scaler->enabled()) return 1.0f;
  float f = scaler->ComputeScaleFactor({static_cast<float>(Screen::width()), static_cast<float>(Screen::height())});
  // Layout divides the screen size by this factor, so zero, negative, infinite and NaN results
  // become 1.
  return std::isfinite(f) && f > 0 ? f : 1.0f;
}

Camera* Canvas::eventCamera() const {
  if (Camera* c = worldCamera.Get()) return c;
  return Camera::main();
}

Canvas* Canvas::Of(const GameObject* object) {
  for (const GameObject* o = object; o; o = o->parent())
    if (Canvas* c = o->GetComponent<Canvas>()) return c;
  return nullptr;
}

void Canvas::Awake() { gameObject()->GetOrAddComponent<RectTransform>()->canvas_ = this; }

void Canvas::OnEnable() {
  gameObject()->GetOrAddComponent<RectTransform>()->canvas_ = this;
  UiSystem::Get().Register(this);
}

void Canvas::OnDisable() {
  if (Engine* e = Engine::Current())
    if (UiSystem* ui = e->FindSystem<UiSystem>()) ui->Unregister(this);
}

}  // namespace engine
