#pragma once
#include <SDL.h>

#include "engine/Haptics.h"

namespace engine {

/// The first attached game controller that can rumble, found again when it goes.
class Haptics::ControllerRumble {
 public:
  ControllerRumble();
  ~ControllerRumble();
  ControllerRumble(const ControllerRumble&) = delete;
  ControllerRumble& operator=(const ControllerRumble&) = delete;

  bool started() const { return started_; }
  /// The controller to rumble, or null when none is attached.
  SDL_GameController* Find();
  void Rumble(const RumbleSettings& settings);

 private:
  SDL_GameController* controller_ = nullptr;
  bool started_ = false;
};

}  // namespace engine
