/*
 * Raycasts within the canvas tree this component belongs to, and links itself to the RectTransform
 * so that layout can mark graphics as raycastable.
 */
#include "engine/ui/GraphicRaycaster.h"

#include "engine/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace engine {

void GraphicRaycaster::Raycast(const Vec2& screen, std::vector<UiRaycastHit>& hits) const {
  Canvas* canvas = Canvas::Of(gameObject());
  Engine* e = Engine::Current();
  UiSystem* ui = e ? e->FindSystem<UiSystem>() : nullptr;
  if (!canvas || !ui || !isActiveAndEnabled()) return;
  // Filtering is by root canvas, so a raycaster on a nested canvas still searches the whole tree.
  ui->Raycast(screen, hits, canvas->rootCanvas());
}

void GraphicRaycaster::Awake() { gameObject()->GetOrAddComponent<RectTransform>()->raycaster_ = this; }
void GraphicRaycaster::OnEnable() { gameObject()->GetOrAddComponent<RectTransform>()->raycaster_ = this; }

}  // namespace engine
