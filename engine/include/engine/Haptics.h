#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Engine.h"

namespace engine {

enum class HapticType { Selection, Success, Warning, Failure, LightImpact, MediumImpact, HeavyImpact };

/// One pulse the game asked for.
struct HapticPulse {
  HapticType type;
  uint64_t frame;
};

/// How a pulse feels on a game controller: motor strengths 0..1 and a length.
struct RumbleSettings {
  float low = 0;   // the heavy, low-frequency motor
  float high = 0;  // the light, high-frequency motor
  uint32_t milliseconds = 0;
};

/// Haptic pulses. On the desktop they become a game controller's rumble when one is
/// attached and the controller backend is on (windowed runs); otherwise nothing is
/// felt. Every request is recorded, so tests can read what the game asked for.
class Haptics : public EngineSystem {
 public:
  Haptics();
  ~Haptics() override;

  /// Requests a pulse from the current engine's haptics; does nothing without an engine.
  static void Play(HapticType type);
  void Pulse(HapticType type);

  /// Lets pulses reach an attached game controller (starts SDL's controller support).
  void EnableController();
  bool controllerEnabled() const { return controller_ != nullptr; }
  /// True when a pulse now would rumble a controller.
  bool hasController();

  /// The pulses requested, oldest first (the most recent few thousand).
  const std::vector<HapticPulse>& pulses() const { return pulses_; }
  void ClearPulses() { pulses_.clear(); }

  static RumbleSettings RumbleFor(HapticType type);

 private:
  class ControllerRumble;
  std::unique_ptr<ControllerRumble> controller_;
  std::vector<HapticPulse> pulses_;
};

}  // namespace engine
