#pragma once
#include <epoxy/gl.h>

#include <vector>

#include "engine/ParticleRenderer.h"
#include "engine/Renderer.h"
#include "render/FrameView.h"
#include "render/GlDevice.h"
#include "render/GlProgram.h"
#include "render/GpuTextureCache.h"
#include "render/StreamBuffer.h"

namespace engine::render {

/// Camera-facing particle quads, drawn after the see-through meshes: one instanced draw
/// per effect, effects and alpha-blended particles back to front.
class ParticlePass {
 public:
  ParticlePass(GlDevice& device, GpuTextureCache& textures);
  bool Init();
  /// Draws once with both programs and both blends into a pixel of `target` (cleared by the
  /// frame that follows), so the driver compiles them before the first effect.
  void Warm(GLuint target);
  void Draw(const SceneContents& scene, const FrameView& view, TextureLibrary& library, RenderStats& stats);

 private:
  struct Batch {
    const ParticleBatch* batch;
    float depth;
    int sequence;  // gathering order, which equal depths keep
    int first = 0;
    int count = 0;
  };
  struct GpuParticle {
    Vec4 positionSize;
    Vec4 color;
    float rotation;
  };
  GlDevice& device_;
  GpuTextureCache& textures_;
  GlProgram programs_[2];  // soft discs, textured
  GLuint vertexArray_ = 0;
  GLuint quadBuffer_ = 0;
  StreamBuffer instances_;
  std::vector<GpuParticle> uploads_;
  // Per-frame lists, kept so that a steady frame allocates nothing.
  std::vector<Batch> batches_;
  std::vector<std::pair<float, int>> order_;
};

}  // namespace engine::render
