/*
 * Sends rumble to a game controller through SDL. The constructor starts SDL's controller
 * subsystem, and Rumble asks Find for a device on every call, so an unplugged controller is
 * replaced without any event handling. If the subsystem did not start, Find returns null and
 * Rumble does nothing.
 */
#include "haptics/ControllerRumble.h"

#include <algorithm>

#include "engine/Log.h"

namespace engine {

Haptics::ControllerRumble::ControllerRumble() {
  SDL_SetMainReady();
  started_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  if (!started_) Log::Info("HAPTICS: no game controller support ({}); pulses are not felt", SDL_GetError());
}

Haptics::ControllerRumble::~ControllerRumble() {
  if (controller_) SDL_GameControllerClose(controller_);
  // SDL counts subsystem starts, so only a start that succeeded may be matched by a quit.
  if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

SDL_GameController* Haptics::ControllerRumble::Find() {
  if (!started_) return nullptr;
  if (controller_ && SDL_GameControllerGetAttached(controller_)) return controller_;
  if (controller_) {
    SDL_GameControllerClose(controller_);
    controller_ = nullptr;
  }
  // Without the event loop (tests, before the first frame) the device list may be stale.
  SDL_JoystickUpdate();
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    if (!SDL_IsGameController(i)) continue;
    // Rumble support can only be asked of an open controller, so each candidate is opened and
    // closed again if it has none.
    SDL_GameController* c = SDL_GameControllerOpen(i);
    if (!c) continue;
    if (SDL_GameControllerHasRumble(c)) {
      controller_ = c;
      Log::Info("HAPTICS: pulses rumble '{}'", SDL_GameControllerName(c) ? SDL_GameControllerName(c) : "controller");
      return controller_;
    }
    SDL_GameControllerClose(c);
  }
  return nullptr;
}

void Haptics::ControllerRumble::Rumble(const RumbleSettings& s) {
  SDL_GameController* c = Find();
  if (!c) return;
  // Maps 0..1 to SDL's 16-bit range, cutting off the fraction: 0.25 gives 16383.
  auto motor = [](float v) { return static_cast<Uint16>(std::clamp(v, 0.0f, 1.0f) * 0xFFFF); };
  SDL_GameControllerRumble(c, motor(s.low), motor(s.high), s.milliseconds);
}

}  // namespace engine
