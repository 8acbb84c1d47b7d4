#pragma once
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

/// One camera-facing particle: world position, size (diameter in world units), colour
/// (alpha fades it) and rotation about the view axis in degrees.
struct Particle {
  Vec3 position{0, 0, 0};
  float size = 0.1f;
  Color color = Color::White();
  float rotation = 0;
};

enum class ParticleBlend {
  Alpha,     // ordinary see-through, drawn back to front
  Additive,  // glows: sparks, flashes
};

/// What one effect shows this frame. Without a texture each particle is a soft round disc.
struct ParticleBatch {
  std::vector<Particle> particles;
  std::string texture;  // asset name, optional
  ParticleBlend blend = ParticleBlend::Alpha;
};

/// Draws the particles a simulation leaves in `batch`: the particle effect refills it every
/// frame before the render step (it is drawn as it is, so clear it when nothing lives).
class ParticleRenderer final : public Component {
 public:
  ParticleBatch batch;
};

}  // namespace engine
