/*
 * Offers typed shortcuts to the elements Bind resolved, and the overloads of BindEvent that take
 * free callbacks. The getters return null for an element that was not found, so callers test the
 * result.
 */
#include "ui/UI_Base.h"

#include "engine/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

engine::GameObject* UI_Base::GetObject(int idx) const { return Get<engine::GameObject>(idx); }
engine::Text* UI_Base::GetText(int idx) const { return Get<engine::Text>(idx); }
engine::Button* UI_Base::GetButton(int idx) const { return Get<engine::Button>(idx); }
engine::Image* UI_Base::GetImage(int idx) const { return Get<engine::Image>(idx); }
engine::Slider* UI_Base::GetSlider(int idx) const { return Get<engine::Slider>(idx); }

void UI_Base::ReportUnbound(const std::string& name) { engine::Log::Info("Failed to bind({})", name); }

void UI_Base::BindEvent(engine::GameObject* go, const void* token,
                        std::function<void(const engine::PointerEventData&)> action, Define::UIEvent type) {
  // The handler component is added on first use, so the template need not carry one. Click and
  // Drag are the kinds routed to a list here.
  UI_EventHandler* evt = Util::GetOrAddComponent<UI_EventHandler>(go);
  if (type == Define::UIEvent::Click)
    evt->OnClickHandler.Add(token, std::move(action));
  else if (type == Define::UIEvent::Drag)
    evt->OnDragHandler.Add(token, std::move(action));
}

void UI_Base::BindEvent(engine::GameObject* go, const void* token, std::function<void()> action) {
  // This list is separate from the pointer-data one, so one token can hold a callback in both.
  Util::GetOrAddComponent<UI_EventHandler>(go)->OnClickAction.Add(token, std::move(action));
}
