#pragma once
#include "engine/Animator.h"
#include "engine/Component.h"
#include "engine/Ref.h"

class WeaponController;

/// The character's striking hand: owns the hand's animator (states "Attack" and "Idle") and
/// brings out the weapon it holds when play begins.
class HandController : public engine::Component {
 public:
  engine::Ref<engine::Animator> animator;
  engine::Ref<WeaponController> currentWeapon;

  void Attack();
  void Stop();
  void SetWeapon(WeaponController* _weapon);
  void ShowMyWeapon();

  void Start() override;
};
