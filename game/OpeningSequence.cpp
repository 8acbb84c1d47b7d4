#include "game/OpeningSequence.h"

#include <vector>

#include "engine/ClipAnimation.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "framework/Managers.h"
#include "framework/Util.h"
#include "game/GameManager.h"
#include "world/BrokenObject.h"
#include "world/Enemy.h"

namespace {
// The active breakables of the opening, its root included, in hierarchy order.
std::vector<BrokenObject*> Breakables(engine::GameObject* root) { return root->GetComponentsInChildren<BrokenObject>(false); }
}  // namespace

void OpeningSequence::Awake() {
  // Only a new instance gets here, never a pooled one coming back: what is saved is the
  // opening as its template made it.
  for (BrokenObject* b : Breakables(gameObject())) b->SaveOriginalInfo();
  enemy = Util::FindChild<Enemy>(gameObject());
}

void OpeningSequence::Init() {
  for (BrokenObject* b : Breakables(gameObject())) b->Init();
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
  for (BrokenObject* b : Breakables(gameObject())) b->SetOriginal();
}
