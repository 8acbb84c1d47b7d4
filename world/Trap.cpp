/*
 * Springs a trap when an object tagged Player enters its trigger: the trap is spent, the hit
 * effect appears at the character, the trap's clip plays and the player controller is told which
 * trap caught it.
 */
#include "world/Trap.h"

#include "engine/ClipAnimation.h"
#include "engine/Collider.h"
#include "engine/GameObject.h"
#include "engine/ParticleSystem.h"
#include "framework/Managers.h"
#include "framework/ResourceManager.h"
#include "player/PlayerController.h"

void Trap::OnTriggerEnter(engine::Collider* other) {
  engine::GameObject* character = other->gameObject();
  if (!character->CompareTag("Player") || !isTrapReady) return;
  isTrapReady = false;

  if (engine::GameObject* effect = Managers::Resource().Instantiate("PlayerHit_Effect")) {
    effect->transform()->SetPosition(character->transform()->position());
    if (auto* particles = effect->GetComponent<engine::ParticleSystem>()) particles->Play();
  }
  // Without a clip to call SetTrapReload, the trap stays spent until OnEnable.
  if (auto* clip = gameObject()->GetComponent<engine::ClipAnimation>()) clip->Play();
  if (auto* player = character->GetComponent<PlayerController>()) player->Catched(this);
}
