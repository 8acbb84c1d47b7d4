#include "framework/BaseScene.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/SceneLoader.h"
#include "engine/ui/EventSystem.h"
#include "framework/Managers.h"
#include "framework/ResourceManager.h"

void BaseScene::Awake() {
  // One script runs a scene: a second one would build the stage a second time.
  for (BaseScene* other : engine::CurrentWorld().FindObjectsOfType<BaseScene>()) {
    if (other == this || !other->_running) continue;
    engine::Log::Error("DATA: scenes/{}.json: {}: a second scene script ({}); the one on '{}' runs, this one is ignored",
                       engine::Engine::Current()->System<engine::SceneLoader>().activeScene(), gameObject()->name(),
                       typeName(), other->gameObject()->name());
    SetEnabled(false);
    return;
  }
  _running = true;
  Init();
  // Managers::Scene().CurrentScene = this joins here, with the scene manager.

  if (!engine::CurrentWorld().FindObjectOfType<engine::EventSystem>())
    Managers::Resource().Instantiate("EventSystem");

  Managers::Resource().Instantiate("SceneTrasition");
  // Storing the overlay's SceneTransition as the scene manager's _sceneTrasitionAni joins here.
}
