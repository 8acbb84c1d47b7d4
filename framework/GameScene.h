#pragma once
#include "engine/Routine.h"
#include "framework/BaseScene.h"

/// Script of the playable scene: starts the game one second after its first frame.
class GameScene : public BaseScene {
 public:
  /// Whether whatever flies off a broken object fades into the plain broken material.
  bool objectMakeGray = false;

  void Init() override;
  void Clear() override {}
  void Start() override;

 private:
  engine::Routine DelayStart(float sec);

  bool _gameStarted = false;  // DelayStart has called GameStart in this load of the scene
};
