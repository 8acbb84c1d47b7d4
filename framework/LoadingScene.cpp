#include "framework/LoadingScene.h"

#include "engine/Engine.h"

void LoadingScene::Init() { SceneType(Define::Scene::Loading); }

void LoadingScene::Update() {
  if (!engine::CurrentInput().GetKeyDown(engine::Key::Space)) return;
  // Managers::Scene().LoadScene(Define::Scene::Game) joins here, with the scene manager.
}
