#include "framework/BaseScene.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/SceneLoader.h"
#include "engine/ui/EventSystem.h"
#include "framework/Managers.h"
#include "framework/ResourceManager.h"
#include "framework/SceneManagerEx.h"
#include "framework/SceneTransition.h"

void BaseScene::Awake() {
  // One script runs a scene file: a second one would build the stage a second time. (A
  // script of an earlier scene may still be alive while a new one starts; that is no fault.)
  const engine::SceneLoader& loader = engine::Engine::Current()->System<engine::SceneLoader>();
  if (loader.activating()) {
    _sceneActivation = loader.activations();
    for (BaseScene* other : engine::CurrentWorld().FindObjectsOfType<BaseScene>()) {
      if (other == this || !other->_running || other->_sceneActivation != _sceneActivation) continue;
      engine::Log::Error("DATA: scenes/{}.json: {}: a second scene script ({}); the one on '{}' runs, this one is "
                         "ignored",
                         loader.activeScene(), gameObject()->name(), typeName(), other->gameObject()->name());
      SetEnabled(false);
      return;
    }
  }
  _running = true;
  Init();
  Managers::Scene().CurrentScene = this;

  if (!engine::CurrentWorld().FindObjectOfType<engine::EventSystem>())
    Managers::Resource().Instantiate("EventSystem");

  // Stored even when empty, so that no fade ever reaches the overlay of a scene left behind.
  engine::GameObject* overlay = Managers::Resource().Instantiate("SceneTrasition");
  Managers::Scene().SetSceneTrasitionAni(overlay ? overlay->GetComponent<SceneTransition>() : nullptr);
}
