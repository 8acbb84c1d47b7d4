#include "framework/LoadingScene.h"

#include "engine/Engine.h"
#include "framework/Managers.h"
#include "framework/SceneManagerEx.h"

void LoadingScene::Init() { SceneType(Define::Scene::Loading); }

// The overlay starts covering every scene; nothing else would ever uncover the title.
void LoadingScene::Start() { Managers::Scene().FadeOut(); }

void LoadingScene::Update() {
  engine::Input& input = engine::CurrentInput();
  if (_loadRequested || !(input.GetKeyDown(engine::Key::Space) || input.GetPointerUp())) return;
  _loadRequested = true;
  Managers::Scene().LoadScene(Define::Scene::Game);
}
