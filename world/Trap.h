#pragma once
#include "engine/Component.h"
#include "framework/Define.h"

/// A trap on the floor: the character walking into its trigger volume is caught once,
/// until the trap's own clip reloads it.
class Trap : public engine::Component {
 public:
  bool isTrapReady = true;
  /// How the player controller reacts to the catch.
  Define::TrapType trapType = Define::TrapType::MouseTrap;

  /// Re-armed whenever it is placed again, also from the pool.
  void OnEnable() override { isTrapReady = true; }
  void OnTriggerEnter(engine::Collider* other) override;
  /// Reached only from the trap's clip data.
  void SetTrapReload() { isTrapReady = true; }
};
