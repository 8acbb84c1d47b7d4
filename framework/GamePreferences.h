#pragma once
#include <memory>

#include "engine/Engine.h"
#include "engine/Preferences.h"

/// The preferences store game code reads and writes, held per engine. The app attaches the
/// store it owns; an engine without one (tests, tools) gets a private in-memory store, so
/// nothing such a run writes reaches the player's settings.
class GamePreferences : public engine::EngineSystem {
 public:
  GamePreferences();
  ~GamePreferences() override;

  /// `store` must outlive the engine.
  void Attach(engine::Preferences& store) { _attached = &store; }
  engine::Preferences& Store();

  /// The store of the current engine.
  static engine::Preferences& Current() { return engine::Engine::Current()->System<GamePreferences>().Store(); }

 private:
  engine::Preferences* _attached = nullptr;
  std::unique_ptr<engine::Preferences> _inMemory;
};
