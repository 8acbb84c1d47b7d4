/*
 * Builds camera-shake style offsets by summing sine waves per axis, for position and for rotation
 * in degrees. A profile comes either from the built-in default or from JSON, where text is parsed,
 * checked for a "noise" object and read one axis at a time into lists of waves. Evaluation keeps
 * no state: the same profile and time give the same offsets, so the caller owns the clock.
 */
#include "engine/Noise.h"

#include <cmath>

#include "anim/AnimJson.h"

namespace engine {

namespace {
constexpr double kTwoPi = 6.283185307179586;

// Frequency counts full cycles per unit of t and phase is in radians. The sum is kept in double so
// that a large t still leaves a precise angle. An axis with no waves yields 0.
float Sum(const std::vector<NoiseWave>& waves, double t) {
  double v = 0;
  for (const NoiseWave& w : waves) v += w.amplitude * std::sin(kTwoPi * w.frequency * t + w.phase);
  return static_cast<float>(v);
}

// The amplitudes on an axis bound its swing: rotation x can reach at most 0.60 + 0.25 + 0.08 =
// 0.93 degrees.
NoiseProfile MakeDefault() {
  NoiseProfile p;
  p.name = "Default";
  // Frequencies are far from simple ratios, so the sum does not visibly repeat.
  p.rotation[0] = {{0.43f, 0.60f, 0.0f}, {1.37f, 0.25f, 1.9f}, {3.11f, 0.08f, 4.1f}};
  p.rotation[1] = {{0.37f, 0.60f, 2.3f}, {1.21f, 0.25f, 0.7f}, {2.93f, 0.08f, 5.3f}};
  p.rotation[2] = {{0.29f, 0.30f, 1.1f}, {1.73f, 0.10f, 3.7f}};
  p.position[0] = {{0.53f, 0.030f, 0.4f}, {1.91f, 0.010f, 2.9f}};
  p.position[1] = {{0.61f, 0.030f, 3.3f}, {2.27f, 0.010f, 1.3f}};
  p.position[2] = {{0.47f, 0.020f, 5.1f}};
  return p;
}

void ReadChannels(const animjson::Json& group, std::array<std::vector<NoiseWave>, 3>& out, const std::string& source,
                  const std::string& at) {
  static const char* kAxes[] = {"x", "y", "z"};
  for (int axis = 0; axis < 3; ++axis) {
    auto it = group.find(kAxes[axis]);
    // An absent axis is legal and stays still, so it is not reported.
    if (it == group.end()) continue;
    std::string field = at + "." + kAxes[axis];
    if (!it->is_array()) {
      animjson::Bad(source, field, "expected a list of [frequency, amplitude, phase]");
      continue;
    }
    for (std::size_t i = 0; i < it->size(); ++i) {
      const auto& w = (*it)[i];
      // A bad entry is reported and skipped while its neighbours are kept. [0.5, 2] is accepted as
      // frequency 0.5, amplitude 2, phase 0.
      if (!w.is_array() || w.size() < 2 || w.size() > 3 || !w[0].is_number() || !w[1].is_number() ||
          (w.size() == 3 && !w[2].is_number())) {
        animjson::Bad(source, fmt::format("{}[{}]", field, i), "expected [frequency, amplitude] or [.., phase]");
        continue;
      }
      out[axis].push_back({w[0].get<float>(), w[1].get<float>(), w.size() == 3 ? w[2].get<float>() : 0.0f});
    }
  }
}
}  // namespace

void NoiseProfile::Evaluate(double t, Vec3& positionOffset, Vec3& rotationDegrees) const {
  for (int i = 0; i < 3; ++i) {
    positionOffset[i] = Sum(position[i], t);
    rotationDegrees[i] = Sum(rotation[i], t);
  }
}

// Built on the first call and shared by reference afterwards.
const NoiseProfile& NoiseProfile::Default() {
  static const NoiseProfile kDefault = MakeDefault();
  return kDefault;
}

std::unique_ptr<NoiseProfile> NoiseProfile::FromJson(std::string_view text, const std::string& source) {
  auto j = animjson::Parse(text, source);
  return j ? FromParsed(*j, source) : nullptr;
}

// Null is returned only when the "noise" object itself is missing or of the wrong type. Faults
// further down are reported, and the profile comes back with whatever could be read.
std::unique_ptr<NoiseProfile> NoiseProfile::FromParsed(const nlohmann::json& j, const std::string& source) {
  auto noise = j.find("noise");
  if (noise == j.end() || !noise->is_object()) {
    animjson::Bad(source, "noise", "expected an object with \"position\" and \"rotation\"");
    return nullptr;
  }
  auto p = std::make_unique<NoiseProfile>();
  for (auto [key, target] : {std::pair{"position", &p->position}, std::pair{"rotation", &p->rotation}}) {
    auto it = noise->find(key);
    if (it == noise->end()) continue;
    if (!it->is_object()) animjson::Bad(source, std::string("noise.") + key, "expected {{\"x\": [...], ...}}");
    else ReadChannels(*it, *target, source, std::string("noise.") + key);
  }
  return p;
}

}  // namespace engine
