#pragma once
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/ui/Slider.h"

class PlayerController;

/// The stress bar on a world-space canvas beside the character: it follows the character at
/// a fixed offset, pops up empty when play begins and shows the stage's broken ratio.
class WorldStressSlider : public engine::Component {
 public:
  engine::Ref<PlayerController> player;
  /// World-space offset of the bar from the character, in world units.
  engine::Vec3 offest{-0.87f, 0.24f, 0.05f};
  engine::Ref<engine::Slider> stressSlider;

  void ShowStreeSlider();
  void SetPlayer(PlayerController* _player);
  void UpdateSliderValue(float _value);

  void Start() override;
  void Update() override;
};
