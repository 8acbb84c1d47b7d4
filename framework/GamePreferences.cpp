/*
 * Chooses the preferences store: an attached one wins, otherwise a private in-memory one is made
 * on first use.
 */
#include "framework/GamePreferences.h"

GamePreferences::GamePreferences() = default;
GamePreferences::~GamePreferences() = default;

engine::Preferences& GamePreferences::Store() {
  if (_attached) return *_attached;
  if (!_inMemory) _inMemory = std::make_unique<engine::Preferences>(":memory:");
  return *_inMemory;
}
