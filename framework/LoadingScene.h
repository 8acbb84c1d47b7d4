#pragma once
#include "framework/BaseScene.h"

/// Script of the loading scene: waits for the space bar, then loads the game scene.
class LoadingScene : public BaseScene {
 public:
  void Init() override;
  void Clear() override {}
  void Update() override;
};
