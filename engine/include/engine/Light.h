#pragma once
#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

/// The scene's sun: a directional light shining along its object's forward (+z) axis.
/// The renderer uses the first active one; without any it keeps its default light.
class Light final : public Component {
 public:
  Color color{1.0f, 0.96f, 0.9f, 1.0f};
  /// 1 = the renderer's default sun strength (LightingSettings::lightIntensity).
  float intensity = 1.0f;
  /// 0 = no shadows, 1 = shadowed surfaces get only ambient light.
  float shadowStrength = 0.6f;
};

}  // namespace engine
