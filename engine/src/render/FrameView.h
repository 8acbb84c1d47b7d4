#pragma once
#include <vector>

#include "engine/Math.h"

namespace engine {
class MeshRenderer;
class ParticleRenderer;
class Light;
class World;
}  // namespace engine

namespace engine::render {

/// The camera of the frame being drawn.
struct FrameView {
  Mat4 view{1.0f};
  Mat4 projection{1.0f};
  Mat4 viewProjection{1.0f};
  Vec3 position{0, 0, 0};
  Vec3 forward{0, 0, 1};
  Vec3 right{1, 0, 0};
  Vec3 up{0, 1, 0};
  float fieldOfView = 60;  // vertical, degrees
  float aspect = 1;
  float nearClip = 0.3f;
  float farClip = 1000;
};

/// What the frame draws, gathered in one walk of the scene; valid during the render step only.
struct SceneContents {
  std::vector<MeshRenderer*> meshes;
  std::vector<ParticleRenderer*> particles;
  Light* light = nullptr;

  void Gather(World& world);
};

}  // namespace engine::render
