// Data names of the character's types: the scene and the templates use them.
#include "engine/Registry.h"
#include "game/GameLibrary.h"
#include "player/HandController.h"
#include "player/PlayerBalloon.h"
#include "player/PlayerController.h"
#include "player/WeaponController.h"
#include "player/WorldStressSlider.h"

namespace smashroom {

// Ties the strings found in data to C++ members, so the string is the contract: a member can be
// renamed in C++ as long as its string stays, while a changed string no longer matches the data
// that holds it. The exact spelling of names such as "HideBallon" or "offest" counts for the same
// reason.
void RegisterPlayerTypes(engine::Registry& r) {
  using State = PlayerController::PlayerState;
  r.Enum<State>("PlayerState", {{"Idle", State::Idle}, {"Move", State::Move}, {"Faint", State::Faint}});
  r.Component<PlayerController>("PlayerController")
      .Field("headRenderer", &PlayerController::headRenderer)
      .Field("anim", &PlayerController::anim)
      .Field("speed", &PlayerController::speed)
      .Field("maxSpeed", &PlayerController::maxSpeed)
      .Operation("BeUpset", &PlayerController::BeUpset)
      .Operation("DontMove", &PlayerController::DontMove)
      .Operation("HideBallon", &PlayerController::HideBallon)
      .Operation("PlayerExit", &PlayerController::PlayerExit);
  r.Component<HandController>("HandController")
      .Field("currentWeapon", &HandController::currentWeapon)
      .Operation("Attack", &HandController::Attack)
      .Operation("Stop", &HandController::Stop)
      .Operation("ShowMyWeapon", &HandController::ShowMyWeapon);
  // anim gets no data name: WeaponController::Start takes it from its own object.
  r.Component<WeaponController>("WeaponController")
      .Operation("ShowWeapon", &WeaponController::ShowWeapon)
      .Operation("HideWeapon", &WeaponController::HideWeapon);
  // UpdateSliderValue needs no name here, since WorldStressSlider::Start binds it to brokenEvent
  // in code.
  r.Component<WorldStressSlider>("WorldStressSlider")
      .Field("player", &WorldStressSlider::player)
      .Field("offest", &WorldStressSlider::offest)
      .Field("stressSlider", &WorldStressSlider::stressSlider)
      .Operation("ShowStreeSlider", &WorldStressSlider::ShowStreeSlider);
  r.Component<PlayerBalloon>("PlayerBalloon").Operation("HideBalloon", &PlayerBalloon::HideBalloon);
}

}  // namespace smashroom
