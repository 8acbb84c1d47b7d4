#pragma once
#include <epoxy/gl.h>

#include <cstddef>
#include <vector>

#include "engine/Draw2D.h"
#include "engine/Renderer.h"
#include "render/FontLibrary.h"
#include "render/GlDevice.h"
#include "render/GlProgram.h"
#include "render/GpuTextureCache.h"
#include "render/StreamBuffer.h"
#include "render/TextCache.h"

namespace engine::render {

/// Draws a Draw2D list over the frame: one vertex buffer, one draw per run of commands
/// sharing a texture and clip rectangle.
class Draw2DPass {
 public:
  Draw2DPass(GlDevice& device, GpuTextureCache& textures, FontLibrary& fonts);
  bool Init();
  /// Draws the list's commands from `first` on (the ones before it are hidden by a cover).
  void Draw(const Draw2D& list, std::size_t first, TextureLibrary& library, int width, int height,
            RenderStats& stats);
  void EndFrame() { text_.EndFrame(); }
  /// Draws each program once with each kind of texture the 2D list samples (text lines,
  /// images), into a pixel of `target` (cleared by the frame that follows): see the definition.
  void Warm(GLuint target);

 private:
  struct Vertex {
    Vec2 position;
    Vec2 uv;
    Vec4 color;
    Vec2 local;  // pixels from the rectangle's centre
    Vec2 halfSize;
    float radius;
  };
  struct Scissor {
    bool on = false;
    int x = 0, y = 0, w = 0, h = 0;
    friend bool operator==(const Scissor&, const Scissor&) = default;
  };
  struct Run {
    GLuint texture;
    Scissor scissor;
    int first;
    int count;
  };
  void AddQuad(const Rect2D& r, const Rect2D& uv, const Color& c, float radius, GLuint texture, const Scissor& s);
  void AddText(const Draw2D::Command& cmd, const Scissor& s);
  void UploadVertices();
  void SetBlendState();

  GlDevice& device_;
  GpuTextureCache& textures_;
  FontLibrary& fonts_;
  TextCache text_;
  GlProgram programs_[2];  // plain, textured
  GLuint vertexArray_ = 0;
  StreamBuffer vertices2D_;
  std::vector<Vertex> vertices_;
  std::vector<Run> runs_;
  std::vector<Rect2D> clips_;
};

}  // namespace engine::render
