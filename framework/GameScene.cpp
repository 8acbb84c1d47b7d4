#include "framework/GameScene.h"

#include "framework/Util.h"

void GameScene::Init() {
  SceneType(Define::Scene::Game);
  // Showing the HUD joins here, with the UI manager: Managers::UI().ShowSceneUI<UI_GameScene>().
}

void GameScene::Start() {
  // Copying objectMakeGray into Managers::Game().objMakeGray joins here, with the game manager.
  StartRoutine(DelayStart(1));
}

engine::Routine GameScene::DelayStart(float sec) {
  co_await Util::WaitGet(sec);
  // Managers::Game().GameStart() joins here, with the game manager.
}
