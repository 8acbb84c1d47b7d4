#pragma once
#include <functional>

#include "engine/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/PointerHandlers.h"
#include "framework/Define.h"
#include "framework/Util.h"
#include "ui/UI_Base.h"

/// Shorthands on scene objects: get-or-add of a component, pointer-event binding and the
/// single code-added click listener of a button.
class Extension {
 public:
  template <class T>
  static T* GetOrAddComponent(engine::GameObject* go) {
    return Util::GetOrAddComponent<T>(go);
  }

  template <class C>
  static void BindEvent(engine::GameObject* go, C* object, void (C::*method)(const engine::PointerEventData&),
                        Define::UIEvent type = Define::UIEvent::Click) {
    UI_Base::BindEvent(go, object, method, type);
  }
  static void BindEvent(engine::GameObject* go, const void* token,
                        std::function<void(const engine::PointerEventData&)> action,
                        Define::UIEvent type = Define::UIEvent::Click) {
    UI_Base::BindEvent(go, token, std::move(action), type);
  }
  template <class C>
  static void BindEvent(engine::GameObject* go, C* object, void (C::*method)()) {
    UI_Base::BindEvent(go, object, method);
  }
  static void BindEvent(engine::GameObject* go, const void* token, std::function<void()> action) {
    UI_Base::BindEvent(go, token, std::move(action));
  }

  /// Replaces every code-added listener of the button's click with `action`; the listeners
  /// the button's data gives stay.
  static void AddButtonEvent(engine::Button* go, std::function<void()> action) {
    go->onClick.RemoveAllListeners();
    go->onClick.AddListener(std::move(action));
  }
  /// The same with a member function; it is dropped once `object` is destroyed.
  template <class C>
  static void AddButtonEvent(engine::Button* go, C* object, void (C::*method)()) {
    go->onClick.RemoveAllListeners();
    go->onClick.AddListener(object, method);
  }
};
