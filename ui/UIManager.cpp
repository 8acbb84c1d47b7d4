/*
 * Keeps scene UIs and popups under one shared root and tracks the stack of open popups.
 * ShowPopupUI in the header instantiates a template, pushes the popup here and then runs its Init,
 * which comes back through SetCanvas to take a sorting order. Closing pops the top entry and gives
 * that order back, so the counter and the stack have to move together.
 */
#include "ui/UIManager.h"

#include "engine/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/GraphicRaycaster.h"
#include "framework/Managers.h"
#include "framework/ResourceManager.h"
#include "ui/UI_GameScene.h"

engine::GameObject* UIManager::Root() {
  if (!_root) _root = engine::CreateObject("@UI_Root");
  return _root.Get();
}

void UIManager::SetCanvas(engine::GameObject* go, bool sort) {
  engine::Canvas* canvas = Util::GetOrAddComponent<engine::Canvas>(go);
  canvas->renderMode = engine::RenderMode::ScreenSpaceOverlay;
  canvas->overrideSorting = true;
  // The counter is read and then advanced: starting from 10, the first popup gets 10 and the next
  // one 11.
  if (sort)
    canvas->sortingOrder = _order++;
  else
    canvas->sortingOrder = 0;
}

engine::GameObject* UIManager::Instantiate(const std::string& name) { return Managers::Resource().Instantiate(name); }

void UIManager::AttachSceneUI(UI_Scene* ui) {
  _sceneUI = ui;
  ui->transform()->SetParent(Root()->transform(), false);
}

void UIManager::PushPopup(UI_Popup* popup) {
  engine::GameObject* go = popup->gameObject();
  Util::GetOrAddComponent<engine::GraphicRaycaster>(go);
  engine::CanvasScaler* scaler = Util::GetOrAddComponent<engine::CanvasScaler>(go);
  // Popups scale exactly like the scene UI under them.
  if (UI_Scene* scene = _sceneUI.Get()) {
    // Without a scaler on the scene UI, the popup keeps the scaling values its own template gives.
    if (auto* from = scene->gameObject()->GetComponent<engine::CanvasScaler>()) {
      scaler->uiScaleMode = from->uiScaleMode;
      scaler->referenceResolution = from->referenceResolution;
      scaler->screenMatchMode = from->screenMatchMode;
      scaler->matchWidthOrHeight = from->matchWidthOrHeight;
    }
  }
  _popupStack.emplace_back(popup);
  go->transform()->SetParent(Root()->transform(), false);
}

void UIManager::InitForGameStart() {
  UI_Scene* scene = _sceneUI.Get();
  if (!scene) return;
  // A scene UI that carries no UI_GameScene has nothing to ready and is passed over silently.
  if (auto* hud = scene->gameObject()->GetComponent<UI_GameScene>()) hud->ReadyForGameStart();
}

void UIManager::ClosePopupUI(UI_Popup* popup) {
  if (_popupStack.empty()) return;
  if (_popupStack.back().Get() != popup) {
    engine::Log::Info("Close Popup Failed!");
    return;
  }
  ClosePopupUI();
}

void UIManager::ClosePopupUI() {
  if (_popupStack.empty()) return;
  UI_Popup* popup = _popupStack.back().Get();
  _popupStack.pop_back();
  // A popup destroyed behind the stack's back (a scene load) still gives its order back.
  if (popup) Managers::Resource().Destroy(popup->gameObject());
  --_order;
}

void UIManager::CloseAllPopupUI() {
  while (!_popupStack.empty()) ClosePopupUI();
}

void UIManager::Clear() {
  // Popups are closed one at a time, not dropped with the vector, because each close also steps
  // the order counter back.
  CloseAllPopupUI();
  _sceneUI = nullptr;
}
