#pragma once
#include "engine/Component.h"
#include "engine/Math.h"

/// Keeps a graphic's opacity at its authored alpha times that of the nearest image above it,
/// so a label inside a fading prompt fades with it.
class UI_FollowAlpha : public engine::Component {
 public:
  void Awake() override;
  void LateUpdate() override;

 private:
  float _baseAlpha = 1;
};
