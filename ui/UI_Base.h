#pragma once
#include <functional>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/Registry.h"
#include "engine/ui/PointerHandlers.h"
#include "framework/Define.h"
#include "framework/Util.h"

namespace engine {
class Text;
class Button;
class Image;
class Slider;
}  // namespace engine

/// Base of every screen UI. A UI names the elements it needs in nested enums whose value
/// names are scene-object names inside its own template; Bind resolves them once and Get
/// reads them by kind and enum value from then on.
class UI_Base : public engine::Component {
 public:
  virtual void Init() = 0;
  virtual void Binding() = 0;

  /// The pointer-data callback `method` of `object` on go's Click or Drag list, once.
  template <class C>
  static void BindEvent(engine::GameObject* go, C* object, void (C::*method)(const engine::PointerEventData&),
                        Define::UIEvent type = Define::UIEvent::Click);
  /// A free pointer-data callback; `token` is its identity for the once-only rule.
  static void BindEvent(engine::GameObject* go, const void* token,
                        std::function<void(const engine::PointerEventData&)> action,
                        Define::UIEvent type = Define::UIEvent::Click);
  /// The no-argument click callback `method` of `object` on go, once.
  template <class C>
  static void BindEvent(engine::GameObject* go, C* object, void (C::*method)());
  static void BindEvent(engine::GameObject* go, const void* token, std::function<void()> action);

 protected:
  /// Resolves every value name of the registered enum E to an element of kind K (a
  /// component type, or engine::GameObject) among the active objects of this UI's tree.
  template <class K, class E>
  void Bind();

  /// The bound element of kind K at `idx`, or null (kind never bound, element missing or gone).
  template <class K>
  K* Get(int idx) const;

  engine::GameObject* GetObject(int idx) const;
  engine::Text* GetText(int idx) const;
  engine::Button* GetButton(int idx) const;
  engine::Image* GetImage(int idx) const;
  engine::Slider* GetSlider(int idx) const;

 private:
  static void ReportUnbound(const std::string& name);

  std::unordered_map<std::type_index, std::vector<engine::Ref<engine::Object>>> _objects;
};

#include "ui/UI_EventHandler.h"

template <class K, class E>
void UI_Base::Bind() {
  static_assert(std::is_enum_v<E>, "element enums are registered enums");
  const std::vector<std::string>& names = engine::EnumNames<E>();
  std::vector<engine::Ref<engine::Object>>& objects = _objects[typeid(K)];
  objects.assign(names.size(), nullptr);
  for (std::size_t i = 0; i < names.size(); ++i) {
    engine::Object* found = nullptr;
    if constexpr (std::is_same_v<K, engine::GameObject>)
      found = Util::FindChild(gameObject(), names[i], true);
    else
      found = Util::FindChild<K>(gameObject(), names[i], true);
    objects[i] = found;
    if (!found) ReportUnbound(names[i]);
  }
}

template <class K>
K* UI_Base::Get(int idx) const {
  auto it = _objects.find(typeid(K));
  if (it == _objects.end() || idx < 0 || idx >= static_cast<int>(it->second.size())) return nullptr;
  return dynamic_cast<K*>(it->second[idx].Get());
}

template <class C>
void UI_Base::BindEvent(engine::GameObject* go, C* object, void (C::*method)(const engine::PointerEventData&),
                        Define::UIEvent type) {
  UI_EventHandler* evt = Util::GetOrAddComponent<UI_EventHandler>(go);
  if (type == Define::UIEvent::Click)
    evt->OnClickHandler.Add(object, method);
  else if (type == Define::UIEvent::Drag)
    evt->OnDragHandler.Add(object, method);
}

template <class C>
void UI_Base::BindEvent(engine::GameObject* go, C* object, void (C::*method)()) {
  Util::GetOrAddComponent<UI_EventHandler>(go)->OnClickAction.Add(object, method);
}
