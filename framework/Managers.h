#pragma once
#include <memory>

#include "engine/Component.h"
#include "engine/Ref.h"

class GameManager;
class PoolManager;
class ResourceManager;
class SceneManagerEx;
class SoundManager;
class UIManager;

/// The hub: one component on the persistent "@Managers" object that owns every manager of
/// the game for the whole run. Whoever asks first creates it; every access after that is one
/// emptiness test.
class Managers : public engine::Component {
 public:
  /// Constructs the managers in their fixed order.
  Managers();
  ~Managers() override;

  static Managers* Instance();
  static PoolManager& Pool() { return *Instance()->_pool; }
  static ResourceManager& Resource() { return *Instance()->_resource; }
  static SceneManagerEx& Scene() { return *Instance()->_scene; }
  static SoundManager& Sound() { return *Instance()->_sound; }
  static UIManager& UI() { return *Instance()->_ui; }
  static GameManager& Game() { return *Instance()->_game; }

  /// Clears the managers before a scene change; the hub and its managers survive it.
  static void Clear();

 private:
  static void Init();

  static engine::Ref<Managers> _instance;

  // Declaration order is construction order: pool, resource, scene, sound, UI, game.
  std::unique_ptr<PoolManager> _pool;
  std::unique_ptr<ResourceManager> _resource;
  std::unique_ptr<SceneManagerEx> _scene;
  std::unique_ptr<SoundManager> _sound;
  std::unique_ptr<UIManager> _ui;
  std::unique_ptr<GameManager> _game;
};
