#include "game/StageAutoStart.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "framework/Managers.h"
#include "game/GameManager.h"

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
  game.ShowOpening();
}
