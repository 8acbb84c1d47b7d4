#pragma once
#include "engine/ClipAnimation.h"
#include "engine/Component.h"
#include "engine/Ref.h"

/// The weapon in the character's hand. It does its damage through its collider's tag
/// "Weapon"; this component only shows it (its default clip pops it in) and hides it.
class WeaponController : public engine::Component {
 public:
  engine::Ref<engine::ClipAnimation> anim;

  /// Plays the default clip and arms the colliders.
  void ShowWeapon();
  /// Scale zero, colliders off: a hidden weapon never hits anything.
  void HideWeapon();

  void Start() override;

 private:
  void SetCollidersEnabled(bool enabled);
};
