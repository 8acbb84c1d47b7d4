#pragma once
#include "engine/Animator.h"
#include "engine/Component.h"
#include "engine/Ref.h"

/// The character's speech balloon: its animator shows one numbered line ("Type1", "Type2",
/// ...) or hides the balloon ("Hide").
class PlayerBalloon : public engine::Component {
 public:
  engine::Ref<engine::Animator> anim;

  void ShowBalloon(int num);
  void HideBalloon();

  /// Registers with the nearest PlayerController at or above its object.
  void Awake() override;
};
