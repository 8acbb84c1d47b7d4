/*
 * Links the balloon to its PlayerController on Awake, after which the player's balloon calls end
 * here as animator states. Awake also fetches the animator, so it must run before showing or
 * hiding.
 */
#include "player/PlayerBalloon.h"

#include <fmt/format.h>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "player/PlayerController.h"

void PlayerBalloon::Awake() {
  if (auto* player = gameObject()->GetComponentInParent<PlayerController>())
    player->balloon = this;
  else
    engine::Log::Warning("{0} (PlayerBalloon): no PlayerController at or above it; nobody will show it",
                         gameObject()->name());
  anim = gameObject()->GetComponent<engine::Animator>();
}

void PlayerBalloon::ShowBalloon(int num) { anim->Play(fmt::format("Type{0}", num)); }

void PlayerBalloon::HideBalloon() { anim->Play("Hide"); }
