#pragma once
#include "engine/Component.h"
#include "framework/Define.h"

/// Base of the scene scripts. When created it runs the scene's own Init, becomes the current
/// scene and brings in the UI event system and the transition overlay.
class BaseScene : public engine::Component {
 public:
  Define::Scene SceneType() const { return _sceneType; }

  /// Scene-specific set-up, run when the script is created.
  virtual void Init() = 0;
  /// Scene-specific clean-up, run before another scene is loaded.
  virtual void Clear() = 0;

  void Awake() override;

 protected:
  void SceneType(Define::Scene type) { _sceneType = type; }

 private:
  Define::Scene _sceneType = Define::Scene::Unknown;
  bool _running = false;  // this script runs its scene (not a second one, ignored)
  uint64_t _sceneActivation = 0;  // the scene load it woke in; 0 when made outside one
};
