/*
 * Hides the weapon at the start, shows it on stageSequenceEvent and hides it again on
 * stageClearEvent.
 */
#include "player/WeaponController.h"

#include "engine/Collider.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "framework/Managers.h"
#include "game/GameManager.h"

void WeaponController::Start() {
  HideWeapon();
  // Fetched before the events are bound, because ShowWeapon uses it.
  anim = gameObject()->GetComponent<engine::ClipAnimation>();
  GameManager& game = Managers::Game();
  game.stageSequenceEvent.Add(this, &WeaponController::ShowWeapon);
  game.stageClearEvent.Add(this, &WeaponController::HideWeapon);
}

void WeaponController::ShowWeapon() {
  SetCollidersEnabled(true);
  anim->Play();
}

void WeaponController::HideWeapon() {
  // ShowWeapon does not undo this; the clip it plays has to scale the weapon up.
  transform()->SetLocalScale({0, 0, 0});
  SetCollidersEnabled(false);
}

void WeaponController::SetCollidersEnabled(bool enabled) {
  for (engine::Collider* c : gameObject()->GetComponentsInChildren<engine::Collider>(true)) c->SetEnabled(enabled);
}
