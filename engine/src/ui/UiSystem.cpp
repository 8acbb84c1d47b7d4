/*
 * Runs the UI's share of a frame and leaves layout, hit testing and draw-list building to one
 * UiLayout. Pointer handling and drawing both run the layout first, so each works on positions
 * computed within the same call; the raycasts do not, and read what the last run left. Drawing
 * collects items into a list, which Emit turns in order into Draw2D calls. Canvases register with
 * the layout, event systems in a list kept here.
 */
#include "engine/ui/UiSystem.h"

#include <algorithm>

#include "engine/Draw2D.h"
#include "engine/GameObject.h"
#include "engine/Renderer.h"
#include "engine/Log.h"
#include "engine/ui/EventSystem.h"
#include "ui/UiLayout.h"

namespace engine {

UiSystem::UiSystem() : layout_(std::make_unique<UiLayout>()) {}
UiSystem::~UiSystem() = default;

UiSystem& UiSystem::Get() { return Engine::Current()->System<UiSystem>(); }

void UiSystem::OnPointerEvents() {
  layout_->Run();
  if (EventSystem* es = eventSystem()) es->Process(*this, Engine::Current()->input());
}

void UiSystem::OnRender() {
  Renderer* renderer = Engine::Current()->FindSystem<Renderer>();
  if (!renderer) return;
  // The member list is cleared and refilled on each render, so its storage is reused from frame to
  // frame.
  BuildDrawList(items_);
  Emit(items_, renderer->draw2D());
}

void UiSystem::Emit(const std::vector<UiDrawItem>& items, Draw2D& draw) {
  for (const UiDrawItem& item : items) {
    Rect2D rect{item.rect.x, item.rect.y, item.rect.width, item.rect.height};
    if (item.kind == UiDrawItem::Kind::Text) {
      TextStyle style;
      style.size = item.fontSize;
      style.color = item.color;
      // The alignment number counts row by row, three to a row: 5 gives column 5 % 3 = 2 and row 5
      // / 3 = 1, so Right and Middle.
      int column = static_cast<int>(item.alignment) % 3, row = static_cast<int>(item.alignment) / 3;
      style.align = column == 0 ? TextAlign::Left : column == 1 ? TextAlign::Center : TextAlign::Right;
      style.verticalAlign = row == 0 ? TextVerticalAlign::Top : row == 1 ? TextVerticalAlign::Middle
                                                                        : TextVerticalAlign::Bottom;
      style.bold = item.bold;
      style.wrap = item.wrap;
      draw.Text(rect, item.text, style);
    } else if (item.texture.empty()) {
      draw.Rect(rect, item.color, item.cornerRadius);
    } else {
      // The item's uv holds two corners, while Draw2D takes an origin and a size: (0.25, 0, 0.75,
      // 1) becomes origin (0.25, 0) with size 0.5 by 1.
      Rect2D uv{item.uv.x, item.uv.y, item.uv.z - item.uv.x, item.uv.w - item.uv.y};
      draw.Image(rect, item.texture, item.color, item.cornerRadius, uv);
    }
  }
}

void UiSystem::Layout() { layout_->Run(); }

void UiSystem::Raycast(const Vec2& screen, std::vector<UiRaycastHit>& hits, const Canvas* onlyCanvas) const {
  layout_->Raycast(screen, hits, onlyCanvas);
}

UiRaycastHit UiSystem::RaycastTop(const Vec2& screen) const {
  std::vector<UiRaycastHit> hits;
  layout_->Raycast(screen, hits, nullptr);
  return hits.empty() ? UiRaycastHit{} : hits.front();
}

void UiSystem::BuildDrawList(std::vector<UiDrawItem>& out) {
  out.clear();
  layout_->Run();
  layout_->BuildDrawList(out);
}

// Takes the first live, enabled entry in registration order, so a later one steps in while an
// earlier one is disabled. Null when none qualifies.
EventSystem* UiSystem::eventSystem() const {
  for (const Ref<EventSystem>& r : eventSystems_)
    if (EventSystem* es = r.Get(); es && es->isActiveAndEnabled()) return es;
  return nullptr;
}

void UiSystem::Register(Canvas* canvas) { layout_->Register(canvas); }
void UiSystem::Unregister(Canvas* canvas) { layout_->Unregister(canvas); }

void UiSystem::Register(EventSystem* system) {
  eventSystems_.erase(std::remove_if(eventSystems_.begin(), eventSystems_.end(),
                                     [](const Ref<EventSystem>& r) { return !r; }),
                      eventSystems_.end());
  Ref<EventSystem> ref(system);
  if (std::find(eventSystems_.begin(), eventSystems_.end(), ref) != eventSystems_.end()) return;
  // The newcomer is warned about but still added below, which keeps it available as a fallback.
  if (EventSystem* first = eventSystem(); first && first != system)
    Log::Warning("UI: a second EventSystem on '{}' while '{}' has one; only '{}' gets the pointer",
                 system->gameObject()->name(), first->gameObject()->name(), first->gameObject()->name());
  eventSystems_.push_back(ref);
}

void UiSystem::Unregister(EventSystem* system) {
  Ref<EventSystem> ref(system);
  eventSystems_.erase(std::remove(eventSystems_.begin(), eventSystems_.end(), ref), eventSystems_.end());
}

}  // namespace engine
