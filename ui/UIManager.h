#pragma once
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/Registry.h"
#include "framework/Util.h"

class UI_Scene;
class UI_Popup;

/// The UI service of the hub: makes scene UIs and popups from templates on screen canvases
/// under one "@UI_Root", the scene UI at sorting order 0 and popups stacked from 10 upward.
class UIManager {
 public:
  /// The root of every UI in the current scene; a scene load destroys it, the next use makes
  /// a new one.
  engine::GameObject* Root();

  /// A screen-overlay canvas with its own order on go: the next popup order when `sort`,
  /// else 0.
  void SetCanvas(engine::GameObject* go, bool sort = true);

  /// The scene UI T from the template `name` (the class's name when empty); null, after the
  /// resource manager's warning, when there is no such template.
  template <class T>
  T* ShowSceneUI(std::string name = {});
  /// Opens the popup T on top of the others, scaled like the scene UI.
  template <class T>
  T* ShowPopupUI(std::string name = {});
  /// The component T of a new copy of the template `name` under `parent`; no canvas.
  template <class T>
  T* MakeSubItem(engine::GameObject* parent = nullptr, std::string name = {});

  /// Readies the HUD for the stage just built.
  void InitForGameStart();

  /// Closes `popup` if it is the top one; otherwise logs "Close Popup Failed!".
  void ClosePopupUI(UI_Popup* popup);
  void ClosePopupUI();
  void CloseAllPopupUI();
  /// Before a scene load: every popup closed, the scene UI forgotten.
  void Clear();

  UI_Scene* sceneUI() const { return _sceneUI.Get(); }
  int popupCount() const { return static_cast<int>(_popupStack.size()); }
  int order() const { return _order; }

 private:
  template <class T>
  static std::string NameOf(std::string name);
  static engine::GameObject* Instantiate(const std::string& name);
  void AttachSceneUI(UI_Scene* ui);
  void PushPopup(UI_Popup* popup);

  int _order = 10;
  std::vector<engine::Ref<UI_Popup>> _popupStack;
  engine::Ref<UI_Scene> _sceneUI;
  engine::Ref<engine::GameObject> _root;
};

#include "ui/UI_Popup.h"
#include "ui/UI_Scene.h"

template <class T>
std::string UIManager::NameOf(std::string name) {
  if (!name.empty()) return name;
  const engine::TypeInfo* type = engine::Registry::Instance().Find<T>();
  return type && type->registered() ? type->name() : std::string();
}

template <class T>
T* UIManager::ShowSceneUI(std::string name) {
  engine::GameObject* go = Instantiate(NameOf<T>(std::move(name)));
  if (!go) return nullptr;
  T* sceneUI = Util::GetOrAddComponent<T>(go);
  AttachSceneUI(sceneUI);
  return sceneUI;
}

template <class T>
T* UIManager::ShowPopupUI(std::string name) {
  engine::GameObject* go = Instantiate(NameOf<T>(std::move(name)));
  if (!go) return nullptr;
  T* popup = Util::GetOrAddComponent<T>(go);
  PushPopup(popup);
  popup->Init();
  return popup;
}

template <class T>
T* UIManager::MakeSubItem(engine::GameObject* parent, std::string name) {
  engine::GameObject* go = Instantiate(NameOf<T>(std::move(name)));
  if (!go) return nullptr;
  if (parent) go->transform()->SetParent(parent->transform(), false);
  return Util::GetOrAddComponent<T>(go);
}
