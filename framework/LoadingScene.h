#pragma once
#include "framework/BaseScene.h"

/// Script of the title scene: uncovers it, then loads the game scene on the space bar or
/// a tap (a phone has no space bar).
class LoadingScene : public BaseScene {
 public:
  void Init() override;
  void Clear() override {}
  void Start() override;
  void Update() override;

 private:
  // One load per visit: a second press while the game scene is read would load it twice.
  bool _loadRequested = false;
};
