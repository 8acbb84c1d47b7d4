#include "game/StageAutoStart.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "framework/Managers.h"
#include "game/GameManager.h"
#include "ui/UIManager.h"
#include "ui/UI_GameScene.h"

void StageAutoStart::Enable() {
  engine::GameObject* go = engine::FindObject("@AutoStart");
  if (!go) go = engine::CreateObject("@AutoStart");
  go->SetPersistent(true);
  go->GetOrAddComponent<StageAutoStart>();
}

void StageAutoStart::Update() {
  GameManager& game = Managers::Game();
  // A stage in play re-arms the starter; the next build (play ended) is started once.
  if (game.isStageStart()) {
    _requested = false;
    return;
  }
  if (_requested || game.objMaxCount == 0) return;
  _requested = true;
  // With the HUD up, start as its tap does, so the prompt never covers the play.
  UI_Scene* scene = Managers::UI().sceneUI();
  if (auto* hud = scene ? scene->gameObject()->GetComponent<UI_GameScene>() : nullptr)
    hud->OnClickTouchToStart();
  else
    game.ShowOpening();
}
