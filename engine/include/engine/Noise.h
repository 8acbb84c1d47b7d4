#pragma once
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/Math.h"

namespace engine {

/// One sine wave of a noise channel: frequency in Hz, amplitude in units or degrees,
/// phase in radians.
struct NoiseWave {
  float frequency = 1;
  float amplitude = 0;
  float phase = 0;
};

/// A smooth, repeatable camera noise: each of the six channels (position x y z in the
/// camera's own axes, rotation about x y z in degrees) is a sum of sine waves. Waves of
/// unrelated frequencies give motion that does not look periodic.
struct NoiseProfile {
  std::string name;
  std::array<std::vector<NoiseWave>, 3> position;
  std::array<std::vector<NoiseWave>, 3> rotation;

  /// The offsets at noise time t (seconds scaled by the frequency gain).
  void Evaluate(double t, Vec3& positionOffset, Vec3& rotationDegrees) const;

  /// A hand-held shake: mostly rotation, about one degree at gain 1, a little position.
  static const NoiseProfile& Default();
  /// Reads {"noise": {"position": {"x": [[frequency, amplitude, phase?], ...], ...},
  /// "rotation": {...}}}; null (after a log line naming `source`) when malformed.
  static std::unique_ptr<NoiseProfile> FromJson(std::string_view text, const std::string& source);
  /// The same from text already parsed into a JSON object.
  static std::unique_ptr<NoiseProfile> FromParsed(const nlohmann::json& j, const std::string& source);
};

}  // namespace engine
