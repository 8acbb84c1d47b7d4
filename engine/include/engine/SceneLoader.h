#pragma once
// Scenes by name from <data>/scenes/<Name>.json.
//
//   auto op = engine::LoadSceneAsync("Game");   // read over the next frames; the old scene runs on
//   op->allowSceneActivation = false;           // hold the switch (progress stops at 0.9)
//   ... op->allowSceneActivation = true;        // activates at the start of the next frame
#include <deque>
#include <memory>
#include <string>

#include "engine/Engine.h"

namespace engine {

class GameObject;

/// The progress of one scene load. Shared between the caller and the loader.
class SceneLoadOperation {
 public:
  explicit SceneLoadOperation(std::string scene) : scene_(std::move(scene)) {}

  const std::string& sceneName() const { return scene_; }
  /// 0 to 0.9 while reading; 0.9 while waiting for activation; 1 once active.
  float progress() const { return progress_; }
  /// True once the scene is active, or once loading failed (the old scene then stays).
  bool isDone() const { return done_; }
  bool failed() const { return failed_; }
  /// While false, the loaded scene waits; setting it true activates it at the next frame start.
  bool allowSceneActivation = true;

 private:
  friend class SceneLoader;
  std::string scene_;
  float progress_ = 0;
  bool done_ = false;
  bool failed_ = false;
  int stage_ = 0;
  std::shared_ptr<void> document_;  // the parsed file between reading and activation
};

/// Loads and activates scenes. Activation runs at the start of a frame, before the
/// other systems: the old scene's non-persistent objects are destroyed at once, then
/// every new object is built with its references resolved, then creation callbacks run
/// in hierarchy order; first-frame callbacks follow in the same frame.
class SceneLoader : public EngineSystem {
 public:
  int order() const override { return -1000; }
  void OnFrameStart() override;

  /// Requests are served one after another, in order.
  std::shared_ptr<SceneLoadOperation> LoadAsync(std::string name);
  /// Outside a frame: reads and activates the scene now. Inside a frame (from a
  /// callback): activates it at the start of the next frame. False when the scene is
  /// missing or malformed (one log line; the old scene stays).
  bool Load(std::string name);
  /// Name of the last scene activated ("" before the first).
  const std::string& activeScene() const { return active_; }
  /// Scenes activated so far; while `activating()`, the number of the one whose objects
  /// are waking (so objects can tell they came from the same scene file).
  uint64_t activations() const { return activations_; }
  bool activating() const { return activating_; }

 private:
  bool Read(SceneLoadOperation& op);
  void Activate(SceneLoadOperation& op);

  std::deque<std::shared_ptr<SceneLoadOperation>> queue_;
  std::string active_;
  uint64_t activations_ = 0;
  bool activating_ = false;
};

/// Shorthands acting on the current engine.
std::shared_ptr<SceneLoadOperation> LoadSceneAsync(std::string name);
bool LoadScene(std::string name);
/// The object (with everything below it) survives scene loads. Only roots count: a
/// persistent object under a non-persistent root goes with its root.
void DontDestroyOnLoad(GameObject* object);

}  // namespace engine
