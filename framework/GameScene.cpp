/*
 * Shows the scene's UI in Init, then starts two routines side by side: the delayed game start and
 * the stage prewarm, which is handed the _gameStarted flag.
 */
#include "framework/GameScene.h"

#include "framework/Managers.h"
#include "framework/Util.h"
#include "game/GameManager.h"
#include "game/StagePrewarm.h"
#include "ui/UIManager.h"
#include "ui/UI_GameScene.h"

void GameScene::Init() {
  SceneType(Define::Scene::Game);
  Managers::UI().ShowSceneUI<UI_GameScene>();
}

void GameScene::Start() {
  Managers::Game().objMakeGray = objectMakeGray;
  StartRoutine(DelayStart(1));
  StartRoutine(StagePrewarm::Run(_gameStarted));
}

engine::Routine GameScene::DelayStart(float sec) {
  co_await Util::WaitGet(sec);
  // Set before GameStart, so code reached from that call already sees it.
  _gameStarted = true;
  Managers::Game().GameStart();
}
