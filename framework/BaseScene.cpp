#include "framework/BaseScene.h"

#include "engine/Engine.h"
#include "engine/ui/EventSystem.h"
#include "framework/Managers.h"
#include "framework/ResourceManager.h"

void BaseScene::Awake() {
  Init();
  // Managers::Scene().CurrentScene = this joins here, with the scene manager.

  if (!engine::CurrentWorld().FindObjectOfType<engine::EventSystem>())
    Managers::Resource().Instantiate("EventSystem");

  Managers::Resource().Instantiate("SceneTrasition");
  // Storing the overlay's SceneTransition as the scene manager's _sceneTrasitionAni joins here.
}
