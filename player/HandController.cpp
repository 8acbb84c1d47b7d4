#include "player/HandController.h"

#include "engine/GameObject.h"
#include "framework/Managers.h"
#include "game/GameManager.h"
#include "player/WeaponController.h"

void HandController::Start() {
  animator = gameObject()->GetComponent<engine::Animator>();
  Managers::Game().stageSequenceEvent.Add(this, &HandController::ShowMyWeapon);
}

void HandController::Attack() { animator->CrossFade("Attack", 0.1f); }

void HandController::Stop() { animator->Play("Idle"); }

void HandController::SetWeapon(WeaponController* _weapon) { currentWeapon = _weapon; }

// Through the weapon, so the colliders are armed with the pop-in; the weapon's own
// subscription plays the clip again in the same frame, which restarts it, so one pop-in shows.
void HandController::ShowMyWeapon() { currentWeapon->ShowWeapon(); }
