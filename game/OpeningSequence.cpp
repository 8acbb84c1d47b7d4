#include "game/OpeningSequence.h"

#include "engine/ClipAnimation.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "framework/Managers.h"
#include "framework/Util.h"
#include "game/GameManager.h"
#include "world/Enemy.h"

void OpeningSequence::Awake() {
  // Breakables record their starting state here once they land.
  enemy = Util::FindChild<Enemy>(gameObject());
}

void OpeningSequence::Init() {
  // Breakables are readied here once they land.
  if (Enemy* e = enemy.Get()) {
    e->Init();
    e->MoveToOriginPos();
  }
}

void OpeningSequence::OpeningPlay() {
  auto* clip = gameObject()->GetComponent<engine::ClipAnimation>();
  if (!clip || !clip->Play()) {
    // Without its clip nothing would ever start the stage.
    engine::Log::Warning("OpeningSequence {}: no opening clip to play; the stage starts at once", gameObject()->name());
    OpeningEnd();
    return;
  }
  if (Enemy* e = enemy.Get()) e->Play("Yelling", 0);
}

void OpeningSequence::ShowPlayerBalloon() { Managers::Game().ShowPlayerBalloon(); }

void OpeningSequence::OpeningEnd() { Managers::Game().StageStart(); }

void OpeningSequence::SetOriginal() {
  // Breakables are restored here once they land.
}
