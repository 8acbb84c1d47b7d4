#pragma once
#include <memory>
#include <string>

#include "engine/Ref.h"
#include "framework/Define.h"

namespace engine {
class SceneLoadOperation;
}
class BaseScene;
class SceneTransition;

/// The scene service of the hub: knows the loaded scene's script, loads scenes by their
/// Define::Scene value and plays the transition overlay's covering and uncovering fades.
class SceneManagerEx {
 public:
  SceneManagerEx();
  ~SceneManagerEx();

  /// The script of the loaded scene; every new scene script stores itself here.
  engine::Ref<BaseScene> CurrentScene;
  /// The loaded scene's overlay; written by its scene script, read only by the fades.
  void SetSceneTrasitionAni(SceneTransition* overlay);

  /// Clears the hub, then loads the scene of that name in place of every open scene.
  void LoadScene(Define::Scene type);
  /// Covers the screen; the end of the clip builds the next stage.
  void FadeIn();
  /// Uncovers the screen.
  void FadeOut();
  /// Whether the overlay can play "FadeIn" and will call back at its end: without it a
  /// stage change has to go on by itself.
  bool CanFadeIn();
  /// Runs the current scene script's Clear.
  void Clear();

  /// The latest load; empty before the first.
  const std::shared_ptr<engine::SceneLoadOperation>& loadOperation() const { return _AsyncLevelLoadingOperation; }

 private:
  std::string GetSceneName(Define::Scene type) const;

  engine::Ref<SceneTransition> _sceneTrasitionAni;
  std::shared_ptr<engine::SceneLoadOperation> _AsyncLevelLoadingOperation;
};
