#include "framework/BaseScene.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/EventSystem.h"
#include "framework/Managers.h"
#include "framework/ResourceManager.h"
#include "framework/SceneManagerEx.h"
#include "framework/SceneTransition.h"

void BaseScene::Awake() {
  Init();
  Managers::Scene().CurrentScene = this;

  if (!engine::CurrentWorld().FindObjectOfType<engine::EventSystem>())
    Managers::Resource().Instantiate("EventSystem");

  // Stored even when empty, so that no fade ever reaches the overlay of a scene left behind.
  engine::GameObject* overlay = Managers::Resource().Instantiate("SceneTrasition");
  Managers::Scene().SetSceneTrasitionAni(overlay ? overlay->GetComponent<SceneTransition>() : nullptr);
}
