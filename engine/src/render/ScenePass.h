#pragma once
#include <epoxy/gl.h>

#include <array>
#include <set>
#include <string>
#include <vector>

#include "engine/MeshFilter.h"
#include "engine/Renderer.h"
#include "render/FrameView.h"
#include "render/GlDevice.h"
#include "render/GlProgram.h"
#include "render/GpuMesh.h"
#include "render/GpuTextureCache.h"

namespace engine::render {

/// Light of the frame: the scene's Light component, or the renderer's settings.
struct FrameLight {
  Vec3 direction{0, -1, 0};  // the way the light travels
  Vec3 color{1, 1, 1};
  float shadowStrength = 0.6f;
};

/// The 3D part of a frame: a shadow map from the sun, then opaque meshes in instanced
/// groups, then see-through ones back to front.
class ScenePass {
 public:
  ScenePass(GlDevice& device, GpuTextureCache& textures);
  bool Init();

  /// Draws into `target` (the framebuffer bound when the frame began).
  void Draw(const SceneContents& scene, const FrameView& view, const FrameLight& light,
            const LightingSettings& settings, TextureLibrary& library, GLuint target, int width, int height,
            RenderStats& stats);

 private:
  struct Instance {
    Mat4 model;
    float normal[9];
    Vec4 color;
    Vec4 params;
  };
  struct Item {
    int mesh;
    GLuint texture;
    bool transparent;
    bool castsShadow;
    bool visible;
    float depth;  // along the view direction
    Vec3 boundsMin, boundsMax;
    Instance instance;
  };
  struct Run {
    int mesh;
    GLuint texture;
    int first;
    int count;
  };

  void BuildItems(const SceneContents& scene, const FrameView& view, TextureLibrary& library);
  Mat4 FitShadow(const FrameView& view, const FrameLight& light, const LightingSettings& settings);
  void EnsureShadowMap(int size);
  void DrawShadowMap(const std::vector<Run>& runs, const Mat4& lightViewProjection, RenderStats& stats);
  void BindInstances(int first);
  void DrawRuns(const std::vector<Run>& runs, bool bindTextures, RenderStats& stats);
  void AppendRuns(std::vector<int>& order, std::vector<Run>& runs);

  GlDevice& device_;
  GpuTextureCache& textures_;
  GlProgram lit_;
  GlProgram depth_;
  std::array<GpuMesh, 9> meshes_{};
  GLuint instanceBuffer_ = 0;
  std::size_t instanceCapacity_ = 0;
  GLuint shadowFramebuffer_ = 0;
  GLuint shadowTexture_ = 0;
  int shadowSize_ = 0;
  std::vector<Item> items_;
  std::vector<Instance> uploads_;
  std::set<std::string> warnedShaders_;  // one line per unknown shader name
};

}  // namespace engine::render
